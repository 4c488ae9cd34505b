// Ctrl-C and SIGTERM in the middle of a transfer: the command ends with
// 128 + the signal, its partial files are gone, earlier files stay as they were.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <thread>

#include "command/CommandLab.h"
#include "devsim/RecordFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The .part-XXXXXXXX files anywhere under folder.
std::vector<std::string> partialFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.path().filename().string().find(".part-") != std::string::npos) found.push_back(e.path());
    return found;
}

// Waits (bounded) until the command has a partial file under folder.
bool waitForPartialFile(const std::string& folder) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!partialFiles(folder).empty()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// A terminal whose exports stop after two packets of 1000 bytes and then hold the connection open.
json stallingTerminal() {
    return {{"state", {{"timestamps", {{"0", "3"}, {"1", "4"}}}}},
            {"exports",
             {{"4", {{"hex", testsupport::ToHex(devsim::UserInfoBytes({{1, "A1", "Ann"}, {2, "B2", "Bob"}}))}}},
              {"5", {{"size", 5000}}}}},
            {"export_packet", 1000},
            {"export_fault", {{"silent_after", 2}}}};
}

struct Interrupted {
    const char* name;
    int signal;
    int exitCode;
};

class CliInterrupt : public testing::TestWithParam<Interrupted> {};

TEST_P(CliInterrupt, AnExportEndsWithoutItsPartialFileAndKeepsTheEarlierOne) {
    commandtest::CommandLab lab(60005, stallingTerminal());
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("attendance"), "earlier export");
    // the device's silence would be noticed only after a minute: the signal comes first
    testsupport::ChildProcess export_({testsupport::BinPath("devmgr"), "export", lab.address(), "60005",
                                       dir.file("attendance"), "--kind", "5", "--log-file", dir.file("Log.txt")});
    ASSERT_TRUE(waitForPartialFile(dir.path()));
    ASSERT_EQ(::kill(export_.pid(), GetParam().signal), 0);
    EXPECT_EQ(export_.wait(10s), GetParam().exitCode);
    EXPECT_EQ(partialFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(testsupport::ReadFile(dir.file("attendance")), "earlier export");
}

TEST_P(CliInterrupt, ARecordsDownloadEndsWithoutPartialFilesInTheProgramFolder) {
    commandtest::CommandLab lab(60005, stallingTerminal());
    testsupport::TempDir dir;
    const std::string mac = "00A1B2C3D4E5";
    std::filesystem::create_directory(dir.file(mac));
    // the personnel file comes whole in one packet; the attendance file stalls after two
    testsupport::WriteFile(dir.file(mac + "/attendinfo"), "earlier attendance");
    testsupport::ChildProcess records({testsupport::BinPath("devmgr"), "records", lab.address(), "60005", "--mac", mac,
                                       "--out", dir.file("rec"), "--program-dir", dir.path(), "--log-file",
                                       dir.file("Log.txt")});
    ASSERT_TRUE(waitForPartialFile(dir.file(mac)));
    ASSERT_EQ(::kill(records.pid(), GetParam().signal), 0);
    EXPECT_EQ(records.wait(10s), GetParam().exitCode);
    EXPECT_EQ(partialFiles(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(testsupport::ReadFile(dir.file(mac + "/attendinfo")), "earlier attendance");
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupt,
                         testing::Values(Interrupted{"ctrl_c", SIGINT, 130}, Interrupted{"sigterm", SIGTERM, 143}),
                         [](const testing::TestParamInfo<Interrupted>& info) { return info.param.name; });

}  // namespace
