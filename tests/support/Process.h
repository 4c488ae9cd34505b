#pragma once
// Child processes for end-to-end tests: devmgr runs to completion, devsim runs
// beside the test until it is stopped.
#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

std::string BinPath(const std::string& name);  // build/bin/NAME

// A program ready to take over a forked child: its arguments and environment are made before the
// fork, so that the child allocates nothing. The environment is the test's own, with the settings
// folder the test names (XDG_CONFIG_HOME), else an empty one of the test's: the programs a test
// starts never read the developer's own settings file.
class ChildExec {
public:
    explicit ChildExec(std::vector<std::string> argv);
    ChildExec(const ChildExec&) = delete;
    ChildExec& operator=(const ChildExec&) = delete;
    // In the child: the program, or exit status 127 where it cannot start.
    [[noreturn]] void run() const;

private:
    std::vector<std::string> m_argv, m_environment;
    std::vector<char*> m_args, m_envp;
};

struct ProcessResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    std::string out;
    std::string err;
    long peakRssKb = 0;  // the most memory the program held at once (its peak resident set)
};

// Runs the program with stdin fed from input; kills it after timeout.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(60),
                         const std::string& workingDir = {});

// The file names of the shared objects the running process has mapped (/proc/PID/maps).
std::vector<std::string> MappedLibraries(int pid);

// The python3 that imports every module named ("xlrd, xlwt"), or "" when there is none.
std::string PythonWith(const std::string& modules);

class ChildProcess {
public:
    // withInput: the child's standard input is a pipe that writeLine feeds.
    explicit ChildProcess(const std::vector<std::string>& argv, bool withInput = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // One line of standard output, without its line feed; false on end or time-out.
    bool readLine(std::string& line, std::chrono::milliseconds timeout);
    bool writeLine(const std::string& line);
    // Closes standard input and waits at most timeout for the exit; its code, -1 on time-out.
    int wait(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL if it has not ended within a second; returns its exit code.
    int stop();
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_out = -1;
    int m_in = -1;
    std::string m_buffer;
};

}  // namespace testsupport
