/*
 * Starts test child processes by fork and execve, with argv and environment built before the fork.
 * RunProcess runs one to completion, feeding stdin and collecting stdout and stderr under a
 * deadline. ChildProcess keeps one alive and reads it line by line. Every child gets the test's
 * environment plus, when unset, an XDG_CONFIG_HOME in a temp folder. SIGPIPE is ignored
 * process-wide once a child with pipes starts, so writes to a gone child fail instead of ending
 * the test.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "support/TempDir.h"

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The temp folder is static: one per test process, shared by all its children.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config == nullptr || *config == '\0') {
        static const TempDir noSettings;
        environment.push_back("XDG_CONFIG_HOME=" + noSettings.path());
    }
    return environment;
}

int spawn(const std::vector<std::string>& argv, int in, int out, int err, const std::string& workingDir) {
    // Built before fork so the child only calls dup2, chdir and execve. A negative fd leaves that
    // stream inherited, and the pipes' O_CLOEXEC does not carry over to the dup2 copies.
    const ChildExec program(argv);
    int pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (in >= 0) ::dup2(in, 0);
        if (out >= 0) ::dup2(out, 1);
        if (err >= 0) ::dup2(err, 2);
        // Exit code 126 marks a working folder that could not be entered, and 127 (from run) a
        // program that could not be executed.
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0) ::_exit(126);
        program.run();
    }
    return pid;
}

// A child ended by a signal gives -1.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

// m_args and m_envp point into the strings of m_argv and m_environment, so those strings must not
// change afterwards.
ChildExec::ChildExec(std::vector<std::string> argv) : m_argv(std::move(argv)), m_environment(ChildEnvironment()) {
    for (auto& a : m_argv) m_args.push_back(a.data());
    m_args.push_back(nullptr);
    for (auto& e : m_environment) m_envp.push_back(e.data());
    m_envp.push_back(nullptr);
}

// execve does no PATH search, so argv[0] must be a path, as BinPath and /usr/bin/env give.
void ChildExec::run() const {
    ::execve(m_args[0], m_args.data(), m_envp.data());
    ::_exit(127);
}

std::string BinPath(const std::string& name) { return std::string(DEVMGR_BIN_DIR) + "/" + name; }

// Keeps the part after the last slash of each mapping that has ".so" after that slash,
// deduplicated and sorted by the set; an unreadable maps file gives an empty list.
std::vector<std::string> MappedLibraries(int pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> names;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos) names.insert(line.substr(slash + 1));
    }
    return {names.begin(), names.end()};
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input,
                         std::chrono::milliseconds timeout, const std::string& workingDir) {
    int inPipe[2], outPipe[2], errPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) || ::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    // The child's ends are closed here so that end of output shows once the child closes its own.
    int pid = spawn(argv, inPipe[0], outPipe[1], errPipe[1], workingDir);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::signal(SIGPIPE, SIG_IGN);

    ProcessResult result;
    std::size_t written = 0;
    int inFd = inPipe[1];
    // Empty input closes stdin at once, so a child reading it sees end of file.
    if (input.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    auto deadline = Clock::now() + timeout;
    bool outOpen = true, errOpen = true;
    char buf[65536];
    while ((outOpen || errOpen) && Clock::now() < deadline) {
        // poll skips entries whose fd is -1, so finished streams and a closed stdin drop out.
        pollfd fds[3] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0},
                         {inFd, POLLOUT, 0}};
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // A timeout or interrupted poll loops back to the deadline check.
        if (::poll(fds, 3, std::max(left, 0)) <= 0) continue;
        if (fds[0].revents) {
            // A hang-up also sets revents; read then returns 0 and the stream counts as closed.
            long n = ::read(outPipe[0], buf, sizeof buf);
            if (n > 0) result.out.append(buf, static_cast<std::size_t>(n));
            else outOpen = false;
        }
        if (fds[1].revents) {
            long n = ::read(errPipe[0], buf, sizeof buf);
            if (n > 0) result.err.append(buf, static_cast<std::size_t>(n));
            else errOpen = false;
        }
        if (inFd >= 0 && fds[2].revents) {
            long n = ::write(inFd, input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // Stdin closes on a write error or once all input has gone; a partial write leaves the
            // rest for the next ready round.
            if (n <= 0 || written == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    if (inFd >= 0) ::close(inFd);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    // Output still open at the deadline means the child is killed and its exit code reported as
    // -1.
    if (outOpen || errOpen) ::kill(pid, SIGKILL);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    result.exitCode = (outOpen || errOpen) ? -1 : exitCodeOf(status);
    // ru_maxrss is in kilobytes on Linux.
    result.peakRssKb = usage.ru_maxrss;
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool withInput) {
    int outPipe[2], inPipe[2] = {-1, -1};
    if (::pipe2(outPipe, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    // Without input both stdin ends stay -1: spawn leaves the child the test's stdin, and
    // writeLine fails. Stderr is always inherited.
    if (withInput && ::pipe2(inPipe, O_CLOEXEC)) throw std::runtime_error("pipe failed");
    ::signal(SIGPIPE, SIG_IGN);
    m_pid = spawn(argv, inPipe[0], outPipe[1], -1, {});
    ::close(outPipe[1]);
    if (withInput) ::close(inPipe[0]);
    m_out = outPipe[0];
    m_in = inPipe[1];
}

ChildProcess::~ChildProcess() {
    // stop() ends the child, if it is still running, before its pipes close.
    stop();
    if (m_out >= 0) ::close(m_out);
    if (m_in >= 0) ::close(m_in);
}

bool ChildProcess::writeLine(const std::string& line) {
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        // Loops over partial writes; with SIGPIPE ignored, a child that has gone makes write fail
        // and this return false.
        long n = ::write(m_in, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    // Closing stdin first lets a child that reads until end of file exit.
    if (m_in >= 0) ::close(m_in);
    m_in = -1;
    auto deadline = Clock::now() + timeout;
    int status = 0;
    while (Clock::now() < deadline) {
        // Checks every 5 ms; a reaped child sets m_pid to -1, so a later stop() does nothing. On
        // timeout the child keeps running and -1 is returned.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return exitCodeOf(status);
        }
        ::usleep(5000);
    }
    return -1;
}

bool ChildProcess::readLine(std::string& line, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // A whole line already buffered is returned without reading; the newline is stripped, and
        // a partial line stays buffered for the next call.
        auto nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return true;
        }
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        pollfd p{m_out, POLLIN, 0};
        // A timeout, end of output or read error returns false; data read earlier in the call
        // stays buffered.
        if (::poll(&p, 1, left) <= 0) return false;
        char buf[4096];
        long n = ::read(m_out, buf, sizeof buf);
        if (n <= 0) return false;
        m_buffer.append(buf, static_cast<std::size_t>(n));
    }
}

int ChildProcess::stop() {
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // Gives the child about one second (100 checks 10 ms apart) to exit after SIGTERM, then kills
    // and reaps it. Returns -1 also when the child was already reaped.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return exitCodeOf(status);
        }
        ::usleep(10000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return -1;
}

std::string PythonWith(const std::string& modules) {
    // Returns the first of the two fixed paths whose python3 runs "import " plus modules
    // successfully within 30 seconds; returns an empty string when neither does.
    for (const char* p : {"/usr/bin/python3", "/usr/local/bin/python3"})
        if (std::filesystem::exists(p) && RunProcess({p, "-c", "import " + modules}, "", std::chrono::seconds(30)).exitCode == 0)
            return p;
    return "";
}

}  // namespace testsupport
