// How fast a command starts: `devmgr --version` and `devmgr search --help`
// against `curl --version`, a tool of the same kind on the same libraries
// (libcurl and its TLS stack). Each iteration runs the two in turn, and the
// counter is the median of those paired ratios, so the machine's drift from
// second to second cancels out.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/Elapsed.h"

extern char** environ;

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

// Seconds from the start of the program to its exit, its output thrown away.
double timedRun(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = SecondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void startAgainstCurl(benchmark::State& state, const std::vector<std::string>& command) {
    const std::vector<std::string> curl = {"/usr/bin/curl", "--version"};
    timedRun(command);  // the first run of each reads the libraries from disk
    timedRun(curl);
    std::vector<double> ratios, ours, theirs;
    for (auto _ : state) {
        const double a = timedRun(command);
        const double b = timedRun(curl);
        ratios.push_back(a / b);
        ours.push_back(a);
        theirs.push_back(b);
        state.SetIterationTime(a);
    }
    state.counters["ratio_to_curl"] = median(ratios);
    state.counters["devmgr_ms"] = median(ours) * 1e3;
    state.counters["curl_ms"] = median(theirs) * 1e3;
}

void BM_VersionAgainstCurl(benchmark::State& state) {
    startAgainstCurl(state, {DEVMGR_BIN_DIR "/devmgr", "--version"});
}
BENCHMARK(BM_VersionAgainstCurl)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

void BM_SearchHelpAgainstCurl(benchmark::State& state) {
    startAgainstCurl(state, {DEVMGR_BIN_DIR "/devmgr", "search", "--help"});
}
BENCHMARK(BM_SearchHelpAgainstCurl)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
