// The main window end to end: devmgr --automation against devsim.
#include <gtest/gtest.h>

#include "support/AutomationSession.h"
#include "support/DevsimProcess.h"

namespace {

using nlohmann::json;
using testsupport::AutomationSession;
using testsupport::DevsimProcess;

json kindLab() {
    json devices = json::array();
    int kinds[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i)
        devices.push_back({{"address", "127.0.0.1"},
                           {"record",
                            {{"mac", "00A1B2C3D4E" + std::to_string(i)},
                             {"deviceNumber", std::to_string(100 + i)},
                             {"attendanceKind", kinds[i]},
                             {"version", "3.1.2-3.9.8761"}}}});
    return {{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", devices}};
}

// Collects one cell index from every row of a list state, in row order; at() throws when a key is
// missing.
std::vector<std::string> column(const json& list, int index) {
    std::vector<std::string> out;
    for (const auto& r : list.at("rows")) out.push_back(r.at(index));
    return out;
}

// Each test gets a fresh simulator and a session that searches it. Members are built in
// declaration order, so sim exists before session is constructed from it.
class MainWindow : public ::testing::Test {
protected:
    MainWindow() : sim(kindLab()), session(testsupport::LoopbackSearchOptions(sim)) {}
    DevsimProcess sim;
    AutomationSession session;
};

// The last start event is the main window opening. The list starts empty with 19 columns, and
// columns 17 and 18 have zero width.
TEST_F(MainWindow, StartState) {
    auto open = session.startEvents().back();
    EXPECT_EQ(open.at("class"), "CVantrelDlg");
    EXPECT_EQ(open.at("resource"), 102);
    EXPECT_EQ(open.at("caption"), "设备管理工具:7.0.0010");

    json list = session.state(1000);
    EXPECT_TRUE(list.at("rows").empty());
    ASSERT_EQ(list.at("columns").size(), 19u);
    EXPECT_EQ(list["columns"][0], (json{{"header", "序列"}, {"width", 40}}));
    EXPECT_EQ(list["columns"][7], (json{{"header", "485连线状态"}, {"width", 100}}));
    EXPECT_EQ(list["columns"][16], (json{{"header", "版本号"}, {"width", 400}}));
    EXPECT_EQ(list["columns"][17]["width"], 0);
    EXPECT_EQ(list["columns"][18]["width"], 0);

    // Controls 1259 and 1045 start hidden.
    for (int hidden : {1259, 1045}) EXPECT_FALSE(session.state(hidden).at("visible")) << hidden;
    // the language controls are in sight: a user switches there
    for (int shown : {1001, 1011, 1258, 1275, 1280, 1203, 1204}) EXPECT_TRUE(session.state(shown).at("visible")) << shown;
    json filter = session.state(1280);
    EXPECT_EQ(filter.at("items"), (json{"所有设备", "考勤设备", "监控设备"}));
    EXPECT_EQ(filter.at("selected"), 0);
    EXPECT_EQ(session.state(1203).at("items"), (json{"简体中文", "English"}));
}

// One search click shows the busy dialog in mode 0 and then closes it, giving exactly two busy
// events. The rows come in lab order, numbered from 1.
TEST_F(MainWindow, SearchFillsTheListUnderTheBusyDialog) {
    auto r = session.send({{"op", "click"}, {"id", 1001}});
    ASSERT_TRUE(r.reply.at("ok"));
    auto busy = r.eventsOf("busy");
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(busy[0], (json{{"event", "busy"}, {"action", "show"}, {"mode", 0}}));
    EXPECT_EQ(busy[1].at("action"), "close");

    json list = session.state(1000);
    EXPECT_EQ(column(list, 12), (std::vector<std::string>{"00A1B2C3D4E0", "00A1B2C3D4E1", "00A1B2C3D4E2",
                                                          "00A1B2C3D4E3", "00A1B2C3D4E4"}));
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // a second search gives the same list, not a doubled one
    session.send({{"op", "click"}, {"id", 1001}});
    EXPECT_EQ(session.state(1000).at("rows"), list.at("rows"));
}

// Filter index 2 keeps only kinds 0 and 4, renumbers them 1 and 2, and disables the attendance
// buttons. A click on a disabled button is refused by the session with an error that mentions
// disabled. Index 1 keeps kinds 1 to 4.
TEST_F(MainWindow, MonitoringFilterHidesAttendanceKindsAndDisablesTheirButtons) {
    session.send({{"op", "click"}, {"id", 1001}});
    session.send({{"op", "select"}, {"id", 1280}, {"index", 2}});
    json list = session.state(1000);
    EXPECT_EQ(column(list, 12), (std::vector<std::string>{"00A1B2C3D4E0", "00A1B2C3D4E4"}));
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"1", "2"}));
    for (int id : {1258, 1259, 1260, 1261, 1262, 1263, 1264}) EXPECT_FALSE(session.state(id).at("enabled")) << id;

    auto refused = session.send({{"op", "click"}, {"id", 1258}});
    EXPECT_FALSE(refused.reply.at("ok"));
    EXPECT_NE(refused.reply.at("error").get<std::string>().find("disabled"), std::string::npos);

    session.send({{"op", "select"}, {"id", 1280}, {"index", 1}});
    EXPECT_EQ(column(session.state(1000), 12),
              (std::vector<std::string>{"00A1B2C3D4E1", "00A1B2C3D4E2", "00A1B2C3D4E3", "00A1B2C3D4E4"}));
}

// Index 1 of control 1203 switches to English and index 0 switches back. Headers, button texts,
// filter items and the caption must all change in both directions.
TEST_F(MainWindow, LanguageSwitchChangesHeadersAndButtonTexts) {
    ASSERT_TRUE(session.send({{"op", "select"}, {"id", 1203}, {"index", 1}}).reply.at("ok"));
    json list = session.state(1000);
    EXPECT_EQ(list["columns"][7]["header"], "AttendSta");
    EXPECT_EQ(list["columns"][0]["header"], "Num");
    EXPECT_EQ(list["columns"][17]["header"], "Http Port");
    EXPECT_EQ(session.state(1001).at("text"), "Search");
    EXPECT_EQ(session.state(1013).at("text"), "Set Network");
    // the rest of the window follows as well: no Chinese left on an English window
    EXPECT_EQ(list["columns"][1]["header"], "Attendance Device");
    EXPECT_EQ(session.state(1262).at("text"), "Photo IPC Server");
    EXPECT_EQ(session.state(1500).at("text"), "Basic Functions");
    EXPECT_EQ(session.state(1280).at("items"), (json{"All devices", "Attendance devices", "Monitoring devices"}));
    EXPECT_EQ(session.send({{"op", "dialog"}}).reply.at("caption"), "Device Management Tool:7.0.0010");

    session.send({{"op", "select"}, {"id", 1203}, {"index", 0}});
    list = session.state(1000);
    EXPECT_EQ(list["columns"][7]["header"], "考勤机状态");
    EXPECT_EQ(list["columns"][1]["header"], "是否考勤设备");
    EXPECT_EQ(session.state(1012).at("text"), "升级应用库程序");
    EXPECT_EQ(session.state(1013).at("text"), "网络参数设置");
    EXPECT_EQ(session.state(1262).at("text"), "拍照IPC服务器");
    EXPECT_EQ(session.state(1500).at("text"), "基础功能");
    EXPECT_EQ(session.state(1280).at("items"), (json{"所有设备", "考勤设备", "监控设备"}));
    EXPECT_EQ(session.send({{"op", "dialog"}}).reply.at("caption"), "设备管理工具:7.0.0010");
}

// Closing the window reports a dialog close and ends the process with exit code 1, while quit in
// the protocol tests gives 0.
TEST_F(MainWindow, CloseEndsTheProcessWithStatus1) {
    auto r = session.send({{"op", "close"}});
    ASSERT_FALSE(r.eventsOf("dialog").empty());
    EXPECT_EQ(r.eventsOf("dialog").back().at("action"), "close");
    EXPECT_EQ(session.exitCode(), 1);
}

// No simulator runs here, so only the window answers. The protocol version must be 8, and each bad
// op must fail with an error that contains the listed fragment.
TEST(AutomationProtocol, RepliesAndErrorsHaveTheirFixedShapes) {
    AutomationSession session({"--local", "127.0.0.1", "--broadcast", "127.0.0.1:9", "--multicast", "127.0.0.1:9",
                               "--hds", "127.0.0.1:9", "--scan-local-port", "0", "--hds-local-port", "0"});
    EXPECT_EQ(session.send({{"op", "version"}}).reply.at("version"), 8);
    auto dialog = session.send({{"op", "dialog"}}).reply;
    EXPECT_EQ(dialog.at("resource"), 102);
    struct Case {
        json op;
        const char* error;
    } cases[] = {
        {{{"op", "nosuch"}}, "unknown op"},
        {{{"op", "click"}, {"id", 4242}}, "no control 4242"},
        {{{"op", "click"}}, "missing integer 'id'"},
        {{{"op", "select"}, {"id", 1280}, {"index", 3}}, "index out of range"},
        {{{"op", "slider"}, {"id", 1280}, {"pos", 1}}, "is not a slider"},
    };
    for (const auto& c : cases) {
        auto r = session.send(c.op).reply;
        EXPECT_FALSE(r.at("ok")) << c.op;
        EXPECT_NE(r.at("error").get<std::string>().find(c.error), std::string::npos) << r;
    }
    EXPECT_TRUE(session.send({{"op", "quit"}}).reply.at("ok"));
    EXPECT_EQ(session.exitCode(), 0);
}

// Every line must get a reply with ok false and a non-empty error string. The lines cover wrong
// types, out-of-range numbers, invalid JSON, invalid UTF-8, an empty line and a 3 MiB line (3 <<
// 20 bytes).
TEST(AutomationProtocol, EveryMalformedLineIsAnsweredAndTheSessionGoesOn) {
    AutomationSession session({"--local", "127.0.0.1", "--broadcast", "127.0.0.1:9", "--multicast", "127.0.0.1:9",
                               "--hds", "127.0.0.1:9", "--scan-local-port", "0", "--hds-local-port", "0"});
    const std::string lines[] = {
        R"({"op":"answers","msgbox":[1]})",
        R"({"op":"answers","msgbox":"yes"})",
        R"({"op":"answers","msgbox":["maybe"]})",
        R"({"op":"answers","file":[3]})",
        R"({"op":"click","id":1001,"force":"yes"})",
        R"({"op":"click","id":"1001"})",
        R"({"op":"click","id":1001.5})",
        R"({"op":"click","id":99999999999})",
        R"({"op":"check","id":1001,"checked":"no","force":true})",
        R"({"op":"select","id":1280,"index":null})",
        R"({"op":"select_rows","id":1000,"rows":["a"]})",
        R"({"op":"select_rows","id":1000,"rows":[[[[1]]]]})",
        R"({"op":"check_rows","id":1000,"rows":[],"checked":1})",
        R"({"op":"slider","id":1280,"pos":1,"event":5})",
        R"({"op":"key","id":1001,"key":1})",
        R"({"op":"key","id":1001,"key":"space"})",
        R"({"op":"mouse","id":1001,"action":"left"})",
        R"({"op":"set_text","id":1280,"text":7})",
        R"({"op":"set_date","id":1280,"value":20261212})",
        R"({"op":"wait","ms":"10"})",
        R"({"op":"wait","ms":-1})",
        R"({"op":"state"})",
        R"({"op":"version","seq":[1]})",
        R"({"op":1})",
        R"({"seq":4})",
        R"([1,2])",
        R"("version")",
        R"({"op":)",
        "{\"op\":\"\xff\"}",
        "",
        std::string(3 << 20, 'x'),
    };
    for (const auto& line : lines) {
        auto r = session.sendLine(line).reply;
        // Each line is cut to 80 characters in failure output, so the long line does not flood the
        // report.
        ASSERT_TRUE(r.contains("ok")) << line.substr(0, 80);
        EXPECT_FALSE(r.at("ok")) << line.substr(0, 80);
        EXPECT_TRUE(r.at("error").is_string() && !r.at("error").get<std::string>().empty()) << r;
    }
    // the session is intact: ops are still read and answered, seq echoed
    auto version = session.sendLine(R"({"op":"version","seq":"after"})").reply;
    EXPECT_EQ(version.at("seq"), "after");
    EXPECT_EQ(version.at("version"), 8);
    // The search button still shows its initial Chinese text, so no malformed line changed the
    // window.
    EXPECT_EQ(session.state(1001).at("text"), "搜索");
    EXPECT_TRUE(session.send({{"op", "quit"}}).reply.at("ok"));
    EXPECT_EQ(session.exitCode(), 0);
}

}  // namespace
