// The main window over a sweep of address ranges: ten thousand and one
// devices, the ranges dialog, the busy dialog's progress; devmgr --automation
// against devsim whose devices live on loopback addresses of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/AutomationSession.h"
#include "support/DevsimProcess.h"

namespace {

using nlohmann::json;
using testsupport::AutomationSession;
using testsupport::DevsimProcess;
using testsupport::ScanDevice;

// Each test points XDG_CONFIG_HOME in this process at a fresh temp dir and unsets it afterwards.
// The ranges that a test saves to devmgr/devmgr.ini therefore stay with that test.
class SweepWindow : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    // The extra options go after the loopback search options.
    static std::vector<std::string> options(const DevsimProcess& sim, std::vector<std::string> extra) {
        auto o = testsupport::LoopbackSearchOptions(sim);
        o.insert(o.end(), extra.begin(), extra.end());
        return o;
    }
    testsupport::TempDir config;
};

TEST_F(SweepWindow, TenThousandAndOneDevicesListTenThousandWithAWordAndALogEntry) {
    constexpr int kDevices = 10001;
    json devices = json::array();
    for (int i = 0; i < kDevices; ++i) {
        json d = ScanDevice("02DD" + std::to_string(10000000 + i), std::to_string(i),
                            "127.64." + std::to_string(i / 256) + "." + std::to_string(i % 256));
        // The kinds alternate, so about half of the listed devices are attendance devices.
        d["record"]["attendanceKind"] = i % 2;
        devices.push_back(d);
    }
    DevsimProcess sim(testsupport::OwnHostsLab(devices), false);
    AutomationSession session(options(sim, {"--scan", "127.64.0.0-127.64.39.16", "--scan-rate", "20000"}));

    auto search = session.send({{"op", "click"}, {"id", 1001}});
    ASSERT_TRUE(search.reply.at("ok")) << search.reply.dump();
    EXPECT_EQ(search.messages(), (std::vector<std::string>{"10001 devices answered; the list shows the first 10000"}));
    auto busy = search.eventsOf("busy");
    // busy[1] is the first progress event, carrying the sweep's total. The event before the close
    // carries the final count.
    ASSERT_GE(busy.size(), 3u);
    EXPECT_EQ(busy[1].at("action"), "progress");
    EXPECT_EQ(busy[1].at("total"), kDevices);
    EXPECT_EQ(busy[busy.size() - 2].at("done"), kDevices);  // the last measure before the close
    EXPECT_EQ(busy.back().at("action"), "close");

    // Asks for one row at zero-based index 4999. Column 0 numbers rows from 1, so it reads "5000".
    json part = session.send({{"op", "state"}, {"id", 1000}, {"first", 4999}, {"count", 1}}).reply.at("control");
    EXPECT_EQ(part.at("row_count"), 10000);
    json row = part.at("rows").at(0);
    EXPECT_EQ(row.at(0), "5000");

    // row 5,000 is chosen and acted on as row 1 is
    session.send({{"op", "select_rows"}, {"id", 1000}, {"rows", {4999}}});
    // The copy button 1043 puts column 3 of the chosen row on the clipboard.
    auto copy = session.send({{"op", "click"}, {"id", 1043}});
    ASSERT_EQ(copy.eventsOf("clipboard").size(), 1u);
    EXPECT_EQ(copy.eventsOf("clipboard")[0].at("text"), row.at(3));

    // the filter renumbers the rows it shows
    session.send({{"op", "select"}, {"id", 1280}, {"index", 1}});
    json attendance = session.send({{"op", "state"}, {"id", 1000}, {"first", 4999}, {"count", 1}}).reply.at("control");
    EXPECT_GE(attendance.at("row_count"), 4999);
    EXPECT_LE(attendance.at("row_count"), 5000);
    EXPECT_EQ(attendance.at("rows").at(0).at(0), "5000");
    EXPECT_EQ(attendance.at("rows").at(0).at(1), "是(考勤机)");

    // The log is read from the session's own directory.
    std::string log = testsupport::ReadFile(session.dir().file("Log.txt"));
    EXPECT_NE(log.find("10001 devices answered the search, the table holds the first 10000"), std::string::npos) << log;
}

TEST_F(SweepWindow, RangesDialogAddsRefusesAndRemovesAndTheNextSearchUsesItsRanges) {
    DevsimProcess sim(testsupport::OwnHostsLab({ScanDevice("02DD00000001", "1", "127.62.6.1"), ScanDevice("02DD00000009", "9", "127.62.6.9")}));
    AutomationSession session(options(sim, {}));
    EXPECT_TRUE(session.send({{"op", "click"}, {"id", 1001}}).reply.at("ok"));
    EXPECT_EQ(session.state(1000).at("row_count"), 0);

    // The ranges dialog is modal: sendOpening returns while it is open, and the click's own reply
    // is read later with openerReply.
    auto open = session.sendOpening({{"op", "click"}, {"id", 1002}});
    ASSERT_EQ(open.eventsOf("dialog").size(), 1u);
    EXPECT_EQ(open.eventsOf("dialog")[0].at("class"), "CScanRangesDlg");
    auto add = [&](const std::string& range) {
        session.send({{"op", "set_text"}, {"id", 1602}, {"text", range}});
        return session.send({{"op", "click"}, {"id", 1603}});
    };
    // A prefix shorter than 16 is refused. The text stays in edit 1602 so it can be mended.
    EXPECT_EQ(add("127.62.6.0/8").messages(), (std::vector<std::string>{"\"127.62.6.0/8\": the prefix length is at least 16"}));
    EXPECT_EQ(session.state(1601).at("items"), json::array());
    EXPECT_EQ(session.state(1602).at("text"), "127.62.6.0/8");  // kept for mending
    EXPECT_TRUE(add("127.62.6.9").messages().empty());
    EXPECT_TRUE(add("127.62.6.1").messages().empty());
    // A range already listed is refused, and the list keeps the order of adding.
    EXPECT_EQ(add("127.62.6.9").messages(), (std::vector<std::string>{"\"127.62.6.9\": is in the list already"}));
    EXPECT_EQ(session.state(1601).at("items"), (json{"127.62.6.9", "127.62.6.1"}));
    session.send({{"op", "select"}, {"id", 1601}, {"index", 1}});
    session.send({{"op", "click"}, {"id", 1604}});
    EXPECT_EQ(session.state(1601).at("items"), (json{"127.62.6.9"}));
    session.send({{"op", "click"}, {"id", 1}});
    EXPECT_TRUE(session.openerReply().reply.at("ok"));
    EXPECT_NE(testsupport::ReadFile(config.file("devmgr/devmgr.ini")).find("scan=127.62.6.9"), std::string::npos);

    // The sweep now covers one address, so one row is listed and each progress event has a total
    // of 1.
    auto search = session.send({{"op", "click"}, {"id", 1001}});
    json rows = session.state(1000).at("rows");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][12], "02DD00000009");
    std::vector<json> progress;
    for (const auto& e : search.eventsOf("busy"))
        if (e.at("action") == "progress") progress.push_back(e);
    for (const auto& e : progress) EXPECT_EQ(e.at("total"), 1);

    // the dialog opens on the saved list
    session.sendOpening({{"op", "click"}, {"id", 1002}});
    EXPECT_EQ(session.state(1601).at("items"), (json{"127.62.6.9"}));
    // Cancel closes the dialog, and the opener's reply still reports ok.
    session.send({{"op", "click"}, {"id", 2}});
    EXPECT_TRUE(session.openerReply().reply.at("ok"));
}

// A bad range in the settings file: the window opens without the file's ranges and says why, and
// its ranges dialog mends the file.
TEST_F(SweepWindow, ABadRangeInTheSettingsFileIsToldAndTheRangesDialogMendsIt) {
    DevsimProcess sim(testsupport::OwnHostsLab({ScanDevice("02DD00000001", "1", "127.62.7.1")}));
    const std::string file = config.file("devmgr/devmgr.ini");
    std::filesystem::create_directories(config.file("devmgr"));
    // One good range and one bad range in the same scan= entry.
    testsupport::WriteFile(file, "[discovery]\nscan=127.62.7.1,bogus\n");
    AutomationSession session(options(sim, {}));
    std::vector<std::string> told;
    // Only the message boxes raised during start-up are gathered.
    for (const json& e : session.startEvents())
        if (e.value("event", "") == "msgbox") told.push_back(e.at("text"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(file + ": \"bogus\" is not an address range"), std::string::npos) << told[0];

    // none of the file's ranges is swept, not even its good one
    session.send({{"op", "click"}, {"id", 1001}});
    EXPECT_EQ(session.state(1000).at("row_count"), 0);

    // The dialog opens empty, because the file's list was dropped as a whole.
    session.sendOpening({{"op", "click"}, {"id", 1002}});
    EXPECT_EQ(session.state(1601).at("items"), json::array());
    session.send({{"op", "set_text"}, {"id", 1602}, {"text", "127.62.7.1"}});
    EXPECT_TRUE(session.send({{"op", "click"}, {"id", 1603}}).messages().empty());
    session.send({{"op", "click"}, {"id", 1}});
    EXPECT_TRUE(session.openerReply().reply.at("ok"));
    const std::string mended = testsupport::ReadFile(file);
    EXPECT_NE(mended.find("scan=127.62.7.1"), std::string::npos) << mended;
    // Saving from the dialog rewrites scan= with the dialog's list only, so "bogus" is gone.
    EXPECT_EQ(mended.find("bogus"), std::string::npos) << mended;
    session.send({{"op", "click"}, {"id", 1001}});
    EXPECT_EQ(session.state(1000).at("row_count"), 1);
}

}  // namespace
