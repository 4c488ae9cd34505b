/*
 * Spawns devmgr with stdin, stdout and stderr on /dev/null and waits for it with wait4, which
 * yields its wall time, user plus system CPU, peak RSS and exit code. The soft open-file limit is
 * lowered only around posix_spawn, so the child inherits the lowered value. The limit is restored
 * as soon as that block ends, before the wait, so this process keeps its own limit for the rest of
 * the run.
 */
#include "bench/support/DevmgrRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <stdexcept>

#include "bench/support/Elapsed.h"
#include "tests/support/Process.h"

extern char** environ;

namespace benchsupport {
namespace {

// Lowers this process's soft limit while it lives (the child inherits it at the spawn).
class SoftOpenFileLimit {
public:
    explicit SoftOpenFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        // The limit is only lowered, never raised: a current soft limit already below soft stays.
        // The hard limit is left as it is.
        if (soft < lowered.rlim_cur) lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~SoftOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

}  // namespace

DevmgrRun RunDevmgr(const std::vector<std::string>& args) {
    std::vector<std::string> all = {testsupport::BinPath("devmgr")};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of all, so all must outlive the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens take effect in the child only, replacing descriptors 0, 1 and 2.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The clock starts before the spawn, so seconds includes devmgr's start-up.
    auto start = Clock::now();
    int spawned = 0;
    {
        SoftOpenFileLimit stock(kStockOpenFiles);
        spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start devmgr");
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and fills in the child's resource usage.
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost devmgr");
    DevmgrRun run;
    run.seconds = SecondsSince(start);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // ru_maxrss is in kibibytes on Linux, so 1024 gives 1 MiB.
    run.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A devmgr killed by a signal reports -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace benchsupport
