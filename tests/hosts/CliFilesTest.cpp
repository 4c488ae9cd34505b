// devmgr's files as a process: what a user's output path may be (a symlink, a
// device, a folder that is not there), the cap of a downloaded log, and the
// folders of the user's own it keeps data and state in.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "command/CommandLab.h"
#include "devsim/RecordFiles.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using commandtest::CommandLab;
using nlohmann::json;
using testsupport::BinPath;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::TempDir;

constexpr std::uint64_t kLogMax = 20 << 20;  // the cap of a device's log, either transport
constexpr uid_t kOtherUser = 65534;

std::string timing() { return std::to_string(commandtest::kTimingScale); }

// The kernel's memory devices (Documentation/admin-guide/devices.txt): 1,3 null, 1,7 full.
const dev_t kNullDevice = makedev(1, 3), kFullDevice = makedev(1, 7);

// A node of the device at path that can be opened for writing, or false.
bool makeDevice(const std::string& path, dev_t device) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, device) != 0) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);  // fails on a nodev mount
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// One command that writes OUT, with the devices it needs and how its file begins.
struct Writer {
    const char* name;
    std::function<std::vector<std::string>(const std::string& out)> args;
    std::string input;   // standard input
    std::string starts;  // the first bytes of what it writes
};

TEST(CliFiles, AUsersPathIsWrittenThroughALinkIntoADeviceAndFailsWithItsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    CommandLab logDevice(8080, {{"log", {{"text", "log line"}}}});
    CommandLab exportDevice(60005, {{"exports", {{"4", {{"text", "people"}}}}}});
    const std::string camera = testsupport::LeaseLoopbackAddress();
    testsupport::DevsimProcess cameras({{"scan", json::array()},
                                        {"hds", json::array()},
                                        {"devices",
                                         {{{"address", camera},
                                           {"answers", json::array()},
                                           {"record", {{"videoChannels", 1}}},
                                           {"rtsp", {{"width", 160}, {"height", 120}}}}}}});
    const std::string stream = "rtsp://" + cameras.rtspEndpoints().at(0) + "/ch{channel}";

    const Writer writers[] = {
        {"log", [&](auto& out) { return std::vector<std::string>{"log", logDevice.address(), "8080", out}; }, "", "log line"},
        {"export",
         [&](auto& out) { return std::vector<std::string>{"export", exportDevice.address(), "60005", out, "--kind", "4"}; },
         "", "people"},
        {"xls write", [](auto& out) { return std::vector<std::string>{"xls", "write", out}; }, "i:1\n",
         "\xD0\xCF\x11\xE0"},
        {"snapshot", [&](auto& out) { return std::vector<std::string>{"snapshot", camera, out, "--stream-url", stream}; },
         "", "\x89PNG"},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        auto run = [&](const std::string& out) {
            std::vector<std::string> argv{BinPath("devmgr"), "--timing-scale", timing(), "--timeout-scale", "0.4",
                                          "--log-file", dir.file("Log.txt")};
            for (const auto& a : w.args(out)) argv.push_back(a);
            return RunProcess(argv, w.input, std::chrono::seconds(30));
        };

        // a relative link, through a second one, to a file that is there: the file is replaced, the links stay
        fs::create_directory(dir.file("real"));
        testsupport::WriteFile(dir.file("real/target"), "earlier");
        fs::create_symlink("real/target", dir.file("hop"));
        fs::create_symlink(dir.file("hop"), dir.file("out"));
        auto linked = run(dir.file("out"));
        ASSERT_EQ(linked.exitCode, 0) << linked.err;
        EXPECT_TRUE(fs::is_symlink(dir.file("out")));
        EXPECT_TRUE(fs::is_symlink(dir.file("hop")));
        EXPECT_TRUE(ReadFile(dir.file("real/target")).starts_with(w.starts));
        EXPECT_EQ(fs::directory_iterator(dir.file("real"))->path().filename(), "target");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("real")), fs::directory_iterator()), 1) << "no temporary left";

        // failures name the path and the reason
        const std::string missing = dir.file("missing/out");
        auto noFolder = run(missing);
        EXPECT_EQ(noFolder.exitCode, 1);
        EXPECT_NE(noFolder.err.find(missing + ": No such file or directory"), std::string::npos) << noFolder.err;

        // A device is written into and stays a device. The test's own nodes of
        // the null and the full device: a program that replaced its OUT would
        // replace these, not the machine's /dev/null and /dev/full.
        if (!makeDevice(dir.file("null"), kNullDevice) || !makeDevice(dir.file("full"), kFullDevice)) {
            ADD_FAILURE() << "cannot make device nodes here (needs root and a folder without nodev)";
            continue;
        }
        auto null = run(dir.file("null"));
        EXPECT_EQ(null.exitCode, 0) << null.err;
        EXPECT_TRUE(fs::is_character_file(dir.file("null")));
        auto full = run(dir.file("full"));
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_NE(full.err.find(dir.file("full") + ": No space left on device"), std::string::npos) << full.err;
        EXPECT_TRUE(fs::is_character_file(dir.file("full")));
    }
}

// A device that keeps sending its log is cut off at the cap the TCP export
// keeps for the same log: the earlier file stays, no part of the new one.
TEST(CliFiles, ALogPastTheCapFailsAndKeepsTheEarlierFile) {
    struct Case {
        const char* name;
        json log;
        int exitCode;
    } cases[] = {
        {"just the cap, with its length", {{"size", kLogMax}}, 0},
        {"past the cap, with its length", {{"size", kLogMax + 1}}, 1},
        {"past the cap, without a length", {{"stream", kLogMax + (8 << 20)}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CommandLab device(8080, {{"log", c.log}});
        testsupport::WriteFile(dir.file("out"), "earlier log");
        auto r = RunProcess({BinPath("devmgr"), "log", device.address(), "8080", dir.file("out"), "--timing-scale", timing(),
                             "--log-file", dir.file("Log.txt")},
                            "", std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(fs::file_size(dir.file("out")), kLogMax);
        } else {
            EXPECT_EQ(r.err, "msgbox: The device's log is larger than 20 MiB: the download was stopped and nothing was saved\n");
            EXPECT_EQ(ReadFile(dir.file("out")), "earlier log");
        }
        EXPECT_EQ(dir.entries(), 2u) << "out and Log.txt, no temporary";
    }
}

void makeFolder(const std::string& path, mode_t mode, uid_t owner) {
    fs::create_directories(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(::chown(path.c_str(), owner, ::getgid()), 0);
}

// The folders the program keeps its files in are the user's own or none:
// without a base to find them by, or when another user made or can change
// them, the command stops with a message naming what to do.
struct FolderCase {
    const char* name;
    bool home;                // $HOME set to the test's home folder
    mode_t mode;              // of an existing devmgr folder; 0: none there
    uid_t owner;
    std::string message;      // on standard error; {folder}: the devmgr folder
};

std::string expand(std::string text, const std::string& folder) {
    if (auto at = text.find("{folder}"); at != std::string::npos) text.replace(at, 8, folder);
    return text;
}

const FolderCase kFolderCases[] = {
    {"no HOME and no XDG base", false, 0, 0, "neither {var} nor $HOME is set: set one of them"},
    {"made by another user", true, 0700, kOtherUser, "the {kind} {folder} belongs to user 65534, not to you (user 0)"},
    {"writable by others", true, 0777, 0, "the {kind} {folder} can be written by other users (mode 0777)"},
    {"the user's own, made now", true, 0, 0, ""},
};

std::string kindText(std::string text, const std::string& var, const std::string& kind) {
    for (auto [name, value] : {std::pair<std::string, std::string>{"{var}", var}, {"{kind}", kind}})
        if (auto at = text.find(name); at != std::string::npos) text.replace(at, name.size(), value);
    return text;
}

TEST(CliFiles, StateFolderMustBeTheUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
    for (const FolderCase& c : kFolderCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string home = dir.file("home"), folder = home + "/.local/state/devmgr";
        if (c.mode) makeFolder(folder, c.mode, c.owner);
        std::vector<std::string> argv{"/usr/bin/env", "-u", "XDG_STATE_HOME"};
        if (c.home)
            argv.push_back("HOME=" + home);
        else
            argv.insert(argv.end(), {"-u", "HOME"});
        argv.insert(argv.end(), {BinPath("devmgr"), "--state-log", "xls", "write", dir.file("out.xls")});
        auto r = RunProcess(argv, "i:1", std::chrono::seconds(30));
        const std::string message = expand(kindText(c.message, "$XDG_STATE_HOME", "state folder"), folder);
        if (message.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(fs::exists(folder + "/Log.txt"));
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
        } else {
            // refused and named; the command goes on without its log
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
            EXPECT_TRUE(fs::exists(dir.file("out.xls")));
            EXPECT_FALSE(fs::exists(folder + "/Log.txt"));
        }
    }
}

// The data folder is used when the program's own folder cannot be written:
// devmgr runs from a read-only folder, as root without the right to override
// file permissions (as an installed program run by a user would).
TEST(CliFiles, DataFolderMustBeTheUsersOwnBeforeAnyDeviceIsAsked) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    TempDir bin;
    std::error_code ec;
    fs::create_hard_link(BinPath("devmgr"), bin.file("devmgr"), ec);
    if (ec) fs::copy_file(BinPath("devmgr"), bin.file("devmgr"));
    ASSERT_EQ(::chmod(bin.path().c_str(), 0555), 0);

    for (const FolderCase& c : kFolderCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CommandLab terminal(60005, {{"state", {{"timestamps", {{"0", "3"}}}}},
                                    {"exports", {{"4", {{"hex", testsupport::ToHex(devsim::UserInfoBytes({{1, "A1", "Ann"}}))}}}}}});
        const std::string home = dir.file("home"), folder = home + "/.local/share/devmgr";
        if (c.mode) makeFolder(folder, c.mode, c.owner);
        std::vector<std::string> argv{"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search",
                                      "/usr/bin/env", "-u", "XDG_DATA_HOME"};
        if (c.home)
            argv.push_back("HOME=" + home);
        else
            argv.insert(argv.end(), {"-u", "HOME"});
        argv.insert(argv.end(), {bin.file("devmgr"), "records", terminal.address(), "60005", "--mac", "00A1B2C3D4E5",
                                 "--personnel", "--out", dir.file("list"), "--timing-scale", timing(), "--log-file",
                                 dir.file("Log.txt")});
        auto r = RunProcess(argv, "", std::chrono::seconds(30));
        const std::string message = expand(kindText(c.message, "$XDG_DATA_HOME", "data folder"), folder);
        if (message.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(fs::exists(folder + "/00A1B2C3D4E5/userinfo")) << "the copy is kept in the data folder";
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
            EXPECT_TRUE(terminal.entries("tcp").empty()) << "no device was asked";
            if (c.mode) {
                EXPECT_TRUE(fs::is_empty(folder)) << "nothing written into it";
            }
        }
    }
    ::chmod(bin.path().c_str(), 0700);  // so that the folder can be removed
}

}  // namespace
