// What every command shares: which libraries it loads, where it logs, and the
// help it gives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"

namespace {

using nlohmann::json;
using testsupport::BinPath;
using testsupport::DevsimProcess;
using testsupport::RunProcess;
using testsupport::TempDir;

// The shared objects the dynamic linker initialised for the command (LD_DEBUG=libs).
std::vector<std::string> librariesLoaded(const std::vector<std::string>& args, int& exitCode) {
    // env sets LD_DEBUG=libs for devmgr alone; the dynamic linker then writes its report to
    // standard error, which is parsed below.
    std::vector<std::string> argv = {"/usr/bin/env", "LD_DEBUG=libs", BinPath("devmgr")};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = RunProcess(argv, "", std::chrono::seconds(30));
    exitCode = r.exitCode;
    std::vector<std::string> loaded;
    // Each "calling init:" line names one library as it is initialised; only the base name is
    // kept, so "/lib/libcurl.so.4" becomes "libcurl.so.4".
    static const std::regex init(R"(calling init: (\S+))");
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, init)) loaded.push_back(std::filesystem::path(m[1].str()).filename());
    }
    return loaded;
}

// rfind(prefix, 0) == 0 is a starts-with test: "libavformat.so.N" matches "libavformat".
bool any(const std::vector<std::string>& libraries, const std::string& prefix) {
    for (const auto& l : libraries)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(CliLoading, CommandsLoadNeitherQtNorFfmpegAndSnapshotOnlyFfmpeg) {
    TempDir dir;
    const std::string log = dir.file("Log.txt");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool ffmpeg;
    } cases[] = {
        {{"--version"}, 0, false},
        {{"search", "--help"}, 0, false},
        {{"help", "upgrade"}, 0, false},
        {{"xls", "dump", dir.file("missing.xls"), "--log-file", log}, 1, false},
        // nothing listens on port 1: the decoder is loaded, and says so at once
        {{"snapshot", "127.0.0.1", dir.file("x.png"), "--stream-url", "rtsp://{ip}:1/ch{channel}", "--log-file", log}, 1, true},
    };
    // Each case runs in its own process, so the libraries seen are those that command alone pulled
    // in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        int exitCode = -1;
        auto loaded = librariesLoaded(c.args, exitCode);
        EXPECT_EQ(exitCode, c.exitCode);
        // libcurl is expected every time; without it an empty list, from a report that was never
        // read, would pass the negative checks below.
        EXPECT_TRUE(any(loaded, "libcurl")) << "the linker's report was read";
        EXPECT_FALSE(any(loaded, "libQt")) << testing::PrintToString(loaded);
        EXPECT_EQ(any(loaded, "libavformat"), c.ffmpeg) << testing::PrintToString(loaded);
        EXPECT_EQ(any(loaded, "libavcodec"), c.ffmpeg);
        EXPECT_EQ(any(loaded, "libswscale"), c.ffmpeg);
    }
}

// A search of one device on loopback, with the environment given.
std::vector<std::string> searchArgv(const DevsimProcess& sim, const std::vector<std::string>& environment) {
    // Ports 0 let the system choose the local ports, so parallel runs do not collide. Both the
    // broadcast and the multicast targets point at the simulator's first scan endpoint.
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.insert(argv.end(), {BinPath("devmgr"), "search", "--local", "127.0.0.1", "--broadcast", sim.scanEndpoints()[0],
                             "--multicast", sim.scanEndpoints()[0], "--hds", sim.hdsEndpoints()[0], "--scan-local-port",
                             "0", "--hds-local-port", "0", "--timing-scale", "0.1"});
    return argv;
}

// A simulator with one scan endpoint, one HDS endpoint and a single device, all on loopback with
// system-chosen ports.
json oneDeviceLab() {
    return {{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", {testsupport::ScanDevice("00A1B2C3D4E5", "7")}}};
}

TEST(CliLog, ARunInAReadOnlyFolderLeavesNoLogThereAndLogsToTheStateFolderWithTimes) {
    DevsimProcess sim(oneDeviceLab());
    TempDir cwd, state;
    // The folder is made unwritable for the run and given back write permission right after it, so
    // the temporary folder can be removed.
    ASSERT_EQ(::chmod(cwd.path().c_str(), 0555), 0);
    // a socket that cannot be set up is a log entry: a --local address of another machine
    auto argv = searchArgv(sim, {"XDG_STATE_HOME=" + state.path()});
    argv.insert(argv.end(), {"--local", "192.0.2.1"});
    auto r = RunProcess(argv, "", std::chrono::seconds(30), cwd.path());
    ::chmod(cwd.path().c_str(), 0755);
    // Exit status 1 for the socket error, even though the device was still found and printed.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.out.find("00A1B2C3D4E5"), std::string::npos) << "the search went on: " << r.out;
    EXPECT_EQ(cwd.entries(), 0u) << "nothing written into the current folder";
    const std::string log = testsupport::ReadFile(state.file("devmgr/Log.txt"));
    // getline splits on "\n" only, so the "\r" of each CRLF-ended entry stays on the line and the
    // pattern ends with it. Every line must match, so the log holds only entries of this form.
    static const std::regex timed(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} FILE :.* , Log:search socket 192\.0\.2\.1:0: .* \|\|end\r$)");
    std::istringstream lines(log);
    int entries = 0;
    for (std::string line; std::getline(lines, line); ++entries) EXPECT_TRUE(std::regex_match(line, timed)) << line;
    EXPECT_GE(entries, 1) << log;
}

TEST(CliLog, ALogThatCannotBeOpenedIsOneWarningAndTheCommandGoesOn) {
    DevsimProcess sim(oneDeviceLab());
    TempDir dir;
    // A folder in the log's place makes opening it for writing fail with EISDIR.
    std::filesystem::create_directory(dir.file("Log.txt"));  // even root cannot open a folder for writing
    auto argv = searchArgv(sim, {});
    argv.insert(argv.end(), {"--log-file", dir.file("Log.txt")});
    auto r = RunProcess(argv, "", std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 0);
    // Matched exactly: the failure is one line on standard error and nothing more.
    EXPECT_EQ(r.err, "devmgr: warning: cannot open the log " + dir.file("Log.txt") + ": " + std::strerror(EISDIR) +
                         "; going on without it\n");
    EXPECT_NE(r.out.find("00A1B2C3D4E5"), std::string::npos) << r.out;
}

TEST(CliLog, TheAutomatedWindowKeepsItsMessageAndEnds) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("Log.txt"));
    auto r = RunProcess({BinPath("devmgr"), "--automation", "--log-file", dir.file("Log.txt")}, "", std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_FALSE(r.out.empty()) << r.err;
    // Only the first line of standard output is parsed; it must be the msgbox event.
    json event = json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(event.value("event", ""), "msgbox");
    EXPECT_EQ(event.value("text", ""), "log.txt打开失败");
}

// Every command of `devmgr --help`, as its command list names them.
std::vector<std::string> commandsOfHelp() {
    // Names are taken from lines of the form "  devmgr name" between the "commands:" heading and
    // the "options (every command):" line, so option lines are not mistaken for commands.
    auto r = RunProcess({BinPath("devmgr"), "--help"});
    std::vector<std::string> names;
    static const std::regex command(R"(^  devmgr ([a-z]+))");
    std::istringstream lines(r.out.substr(r.out.find("\ncommands:\n")));
    for (std::string line; std::getline(lines, line) && line != "options (every command):";) {
        std::smatch m;
        if (std::regex_search(line, m, command)) names.push_back(m[1]);
    }
    return names;
}

TEST(CliHelp, EveryCommandHasItsOwnHelpBothWays) {
    auto names = commandsOfHelp();
    // A lower bound, so a parser that finds too few commands fails here instead of passing
    // vacuously.
    ASSERT_GE(names.size(), 12u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto asked = RunProcess({BinPath("devmgr"), "help", name});
        EXPECT_EQ(asked.exitCode, 0) << asked.err;
        EXPECT_EQ(asked.err, "");
        EXPECT_EQ(asked.out.rfind("usage: devmgr " + name, 0), 0u) << asked.out;
        EXPECT_NE(asked.out.find("\nexample:\n  "), std::string::npos) << asked.out;
        // 12 is the length of "\nexample:\n  " (1 + 8 + 1 + 2), so the example starts at its first
        // word.
        const std::string example = asked.out.substr(asked.out.find("\nexample:\n  ") + 12);
        EXPECT_NE(example.find("devmgr " + name + " "), std::string::npos) << example;
        // help is exempt from the arguments-or-options check and from being run as "help --help".
        if (name != "help") {
            EXPECT_TRUE(asked.out.find("\narguments:\n") != std::string::npos ||
                        asked.out.find("\noptions:\n") != std::string::npos) << asked.out;
            // the option anywhere among the arguments: nothing is run, the help is printed
            auto option = RunProcess({BinPath("devmgr"), name, "--help"});
            EXPECT_EQ(option.exitCode, 0);
            EXPECT_EQ(option.out, asked.out);
            // -h placed after an address still prints the help instead of running the command.
            auto shortOption = RunProcess({BinPath("devmgr"), name, "192.0.2.1", "-h"});
            EXPECT_EQ(shortOption.out, asked.out);
        }
    }
    auto all = RunProcess({BinPath("devmgr"), "help"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out, RunProcess({BinPath("devmgr"), "--help"}).out);
    auto unknown = RunProcess({BinPath("devmgr"), "help", "nosuch"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown command 'nosuch'"), std::string::npos) << unknown.err;
}

TEST(CliHelp, TheExampleOfEachDeviceCommandIsAcceptedAsItStands) {
    // run against a loopback address of the test's own where nothing listens, with short waits:
    // a usage error would be exit status 2, anything else means the arguments were taken
    TempDir dir;
    // A loopback address of the test's own, so the example's addresses are never contacted.
    const std::string nobody = testsupport::LeaseLoopbackAddress();
    for (const char* name : {"send", "query", "tcp", "upload", "log", "export", "snapshot"}) {
        SCOPED_TRACE(name);
        auto help = RunProcess({BinPath("devmgr"), "help", name}).out;
        // 19 is the length of "\nexample:\n  devmgr " (12 + 7), so only the example's arguments
        // remain; only its first line is kept.
        std::string example = help.substr(help.find("\nexample:\n  devmgr ") + 19);
        example = example.substr(0, example.find('\n'));
        std::vector<std::string> argv = {BinPath("devmgr")};
        std::istringstream words(example);
        for (std::string w; words >> w;) argv.push_back(w);
        static const std::regex ipv4(R"(\d+\.\d+\.\d+\.\d+)");
        // An IPv4 literal becomes the leased address. A word that starts with a letter and has a
        // dot but no "/" or "=" is taken as a file: "out.txt" becomes a path in the scratch
        // folder, while "a=1" and URLs are kept as they are.
        for (std::string& a : argv)
            if (std::regex_match(a, ipv4))
                a = nobody;  // never the example's network
            else if (a.find('.') != std::string::npos && a.find('/') == std::string::npos && a.find('=') == std::string::npos &&
                std::isalpha(static_cast<unsigned char>(a[0])))
                a = dir.file(a);  // files of the example land in the test's folder
        argv.insert(argv.end(), {"--timing-scale", "0.01", "--log-file", dir.file("Log.txt")});
        auto r = RunProcess(argv, "", std::chrono::seconds(30));
        // Any status but 2 shows that the arguments were accepted; failing to reach the address is
        // expected.
        EXPECT_NE(r.exitCode, 2) << example << "\n" << r.err;
    }
}

}  // namespace
