// devmgr search sweeping address ranges, as a process against devsim whose
// devices live on loopback addresses of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "support/AutomationSession.h"
#include "support/DevsimProcess.h"

namespace {

using nlohmann::json;
using testsupport::BinPath;
using testsupport::DevsimProcess;
using testsupport::RunProcess;
using testsupport::ScanDevice;
using testsupport::TempDir;

// "02CC" followed by eight uppercase hex digits makes 12 characters plus the terminator; for
// example, mac(255) is "02CC000000FF".
std::string mac(int i) {
    char text[13];
    std::snprintf(text, sizeof text, "02CC%08X", i);
    return text;
}

// The settings file is the test's own, never the user's.
class CliSweep : public ::testing::Test {
protected:
    // Overwrites any inherited value, so devmgr reads config/devmgr/devmgr.ini from the test's
    // directory.
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    // --json and the log file come first and the caller's extra options come last.
    std::vector<std::string> search(const DevsimProcess& sim, std::vector<std::string> extra) {
        std::vector<std::string> argv = {BinPath("devmgr"), "search", "--json", "--log-file", dir.file("Log.txt")};
        for (const auto& o : testsupport::LoopbackSearchOptions(sim)) argv.push_back(o);
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    // The MACs of the rows, failing on a device listed twice.
    std::set<std::string> macsOf(const testsupport::ProcessResult& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::set<std::string> macs;
        // insert(...).second is false for a MAC already seen, which fails the expectation for that
        // row.
        for (const auto& row : json::parse(r.out)) EXPECT_TRUE(macs.insert(row.at(12)).second) << row.at(12);
        return macs;
    }

    TempDir config;
    TempDir dir;
};

TEST_F(CliSweep, ThreeHundredDevicesAndAnHdsDeviceAreFoundOnlyBySweepingTheirRanges) {
    json devices = json::array();
    std::set<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        devices.push_back(ScanDevice(mac(i), std::to_string(i), "127.62." + std::to_string(i / 200) + "." + std::to_string(1 + i % 200)));
        expected.insert(mac(i));
    }
    devices.push_back({{"address", "127.62.1.150"}, {"answers", {"hds"}}, {"record", {{"mac", "02dd000000ff"}, {"version", "V5.2"}}}});
    expected.insert("02DD000000FF");
    DevsimProcess sim(testsupport::OwnHostsLab(devices));

    // Without --scan, no device answers, since none lives at the addresses the default passes ask.
    EXPECT_TRUE(macsOf(RunProcess(search(sim, {}))).empty()) << "no device lives where the passes ask";

    auto swept = RunProcess(search(sim, {"--scan", "127.62.0.0/23", "--scan-rate", "20000"}));
    EXPECT_EQ(macsOf(swept), expected);
    for (const auto& row : json::parse(swept.out)) {
        if (row.at(12) == "02DD000000FF") {
            // The HDS record's version shows unchanged in column 16.
            EXPECT_EQ(row.at(16), "V5.2");
        }
    }
    EXPECT_EQ(swept.err, "") << "no progress line off a terminal";
}

TEST_F(CliSweep, SettingsFileRangesAreUsedAndTheOptionWins) {
    DevsimProcess sim(testsupport::OwnHostsLab({ScanDevice(mac(1), "1", "127.62.3.3"), ScanDevice(mac(2), "2", "127.62.4.3")}));
    std::filesystem::create_directories(config.file("devmgr"));
    testsupport::WriteFile(config.file("devmgr/devmgr.ini"), "[video]\nstream_url=rtsp://x\n[discovery]\nscan=127.62.3.1-127.62.3.5\n");

    EXPECT_EQ(macsOf(RunProcess(search(sim, {}))), (std::set<std::string>{mac(1)}));
    std::set<std::string> asked;
    // "to" has the form address:port; the text before ':' is the address that was asked.
    for (const auto& r : sim.journal("scan")) asked.insert(r.at("to").get<std::string>().substr(0, r.at("to").get<std::string>().find(':')));
    EXPECT_EQ(asked, (std::set<std::string>{"127.0.0.1", "127.62.3.1", "127.62.3.2", "127.62.3.3", "127.62.3.4", "127.62.3.5"}));

    EXPECT_EQ(macsOf(RunProcess(search(sim, {"--scan", "127.62.4.3"}))), (std::set<std::string>{mac(2)}));
}

// Every bad case exits 2, names the problem on stderr and prints nothing on stdout. The last
// option case counts 65536 addresses for the /16 plus 8 for the /29.
TEST_F(CliSweep, EveryKindOfBadRangeIsRefusedBeforeAnythingIsSent) {
    DevsimProcess sim(testsupport::OwnHostsLab({ScanDevice(mac(1), "1", "127.62.5.1")}));
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--scan", "127.62.5.300"}, "\"127.62.5.300\": each part of an address is 0 to 255"},
        {{"--scan", "127.62.0.0/15"}, "\"127.62.0.0/15\": the prefix length is at least 16"},
        {{"--scan", "127.62.0.0/40"}, "\"127.62.0.0/40\": the prefix length is 16 to 32"},
        {{"--scan", "127.62.5.9-127.62.5.1"}, "\"127.62.5.9-127.62.5.1\": the last address comes before the first"},
        {{"--scan", "camera.example"}, "\"camera.example\" is not an address range"},
        {{"--scan", "239.255.255.0/24"}, "\"239.255.255.0/24\": holds 0.x.x.x, multicast or broadcast addresses"},
        {{"--scan", "127.62.0.0/16", "--scan", "127.63.0.0/29"}, "\"127.63.0.0/29\": all ranges together hold more than 65536"},
        {{"--scan", "127.62.5.1", "--scan-rate", "0"}, "bad value for --scan-rate: 0"},
    };
    for (const auto& c : cases) {
        auto r = RunProcess(search(sim, c.args));
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    std::filesystem::create_directories(config.file("devmgr"));
    testsupport::WriteFile(config.file("devmgr/devmgr.ini"), "[discovery]\nscan=127.62.5.1,127.62.5.0/8\n");
    auto fromFile = RunProcess(search(sim, {}));
    EXPECT_EQ(fromFile.exitCode, 2);
    // A bad range read from the file is reported with the file's path in front of it.
    EXPECT_NE(fromFile.err.find(config.file("devmgr/devmgr.ini") + ": \"127.62.5.0/8\""), std::string::npos) << fromFile.err;
    // The streamed message is built only when the expectation fails, so front() is reached only on
    // a non-empty journal.
    EXPECT_TRUE(sim.journal().empty()) << sim.journal().front().dump();

    // the same simulator hears a good one
    EXPECT_EQ(macsOf(RunProcess(search(sim, {"--scan", "127.62.5.1"}))), (std::set<std::string>{mac(1)}));
    // After the refusals, the same simulator does hear a scan for a valid range.
    EXPECT_FALSE(sim.journal("scan").empty());
}

}  // namespace
