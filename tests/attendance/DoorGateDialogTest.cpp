// The door, alarm and gate-channel dialog end to end against a simulated terminal.
#include <gtest/gtest.h>

#include "TerminalLab.h"

namespace {

using namespace attendancetest;

// Control identifiers and command codes the tests drive: the dialog controls go to press, click,
// select, setText and state, while kReadDoor, kWriteDoor and kGate filter what a terminal received
// through SentCommands.
enum : int {
    kAttendParamButton = 1258, kOk = 1, kCancel = 2,
    kAlarm = 1253, kUnlockTime = 1257, kCurrentAddress = 1304, kNewAddress = 1305, kDirection = 1320,
    kGetAddress = 1259, kSetAddress = 1275, kGreenLight = 1306, kSetDirection = 1319,
    kReadDoor = 5022, kWriteDoor = 5021, kGate = 5041,
};

// Terminal 0 starts with UnlockTime "30" and AlarmType "1". The dialog must therefore open showing
// item 1 of the two-item alarm list and "30" in the time field before anything is typed.
TEST(DoorDialog, OpensWithTheTerminalsValuesAndWritesTheTypedTime) {
    SettingsLab lab({Terminal({{"UnlockTime", "30"}, {"AlarmType", "1"}})});
    lab.press(kAttendParamButton, 0);
    EXPECT_EQ(lab.caption(), "考勤机参数设置");
    EXPECT_EQ(lab.state(kAlarm).at("items"), (json{"关", "开"}));
    EXPECT_EQ(lab.state(kAlarm).at("selected"), 1);
    EXPECT_EQ(lab.state(kUnlockTime).at("text"), "30");

    // refused times leave the dialog open and send nothing
    for (const char* refused : {"255", "-1", "1000", " 300", "\t255"}) {  // leading blanks read past
        lab.setText(kUnlockTime, refused);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{"输入开锁时间有误,参数范围需在0-254内"})) << refused;
    }
    // Checked only after the loop, so this covers all five refused clicks at once.
    EXPECT_TRUE(SentCommands(lab, 0, kWriteDoor).empty());
    // An empty time is not refused. It goes out as an empty UnlockTime, as the params check below
    // shows.
    lab.setText(kUnlockTime, "");
    lab.select(kAlarm, 0);
    auto set = lab.click(kOk);
    EXPECT_EQ(set.messages(), (Messages{"设置成功"}));
    // A successful OK closes the dialog with exactly one dialog event.
    ASSERT_EQ(set.eventsOf("dialog").size(), 1u);
    EXPECT_EQ(set.eventsOf("dialog")[0].at("action"), "close");
    // Every close in these tests is followed by openerReply before the sent commands are read or
    // the button is pressed again.
    lab.session().openerReply();
    auto sent = SentCommands(lab, 0, kWriteDoor);
    ASSERT_EQ(sent.size(), 1u);
    // The write carries exactly two keys: AlarmType is the selected index "0", and UnlockTime is
    // the text as typed.
    EXPECT_EQ(sent[0].params, (std::map<std::string, std::string>{{"AlarmType", "0"}, {"UnlockTime", ""}}));

    // what was written is what the next opening shows
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"254", "254"}, {"0", "0"}, {"abc", "abc"}};
    // Each round writes the typed text, reopens the dialog and expects the same text back. The
    // alarm selection is never changed, so it stays at 0 from the first write.
    for (const auto& c : cases) {
        lab.press(kAttendParamButton, 0);
        lab.setText(kUnlockTime, c.typed);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"})) << c.typed;
        lab.session().openerReply();
        lab.press(kAttendParamButton, 0);
        EXPECT_EQ(lab.state(kUnlockTime).at("text"), c.shown);
        EXPECT_EQ(lab.state(kAlarm).at("selected"), 0);
        // The round ends with Cancel, so the next round's press opens a fresh dialog.
        lab.click(kCancel);
        lab.session().openerReply();
    }
    // The first OK wrote once and each of the three cases wrote once, giving 4. The three Cancel
    // clicks add nothing.
    EXPECT_EQ(SentCommands(lab, 0, kWriteDoor).size(), 4u);  // cancel writes nothing
}

// Terminal 0 holds addr "3", but the current-address field starts empty. Only the get-address
// button fills it, which is why the green light is refused before that button is used.
TEST(GateChannel, ChecksTypedValuesAndShowsTheDevicesAddress) {
    SettingsLab lab({Terminal({{"addr", "3"}})});
    lab.press(kAttendParamButton, 0);
    EXPECT_EQ(lab.state(kCurrentAddress).at("text"), "");
    // the green light needs an address first
    EXPECT_EQ(lab.click(kGreenLight).messages(), (Messages{"请先获取地址"}));
    // A successful get-address shows no message at all; it only fills the field.
    EXPECT_TRUE(lab.click(kGetAddress).messages().empty());
    EXPECT_EQ(lab.state(kCurrentAddress).at("text"), "3");

    struct Case {
        int field;
        const char* typed;
        int button;
        std::string message;  // "" never happens: every press says something
        // Whether this press must add exactly one gate command.
        bool sent;
    } cases[] = {
        {kNewAddress, "8", kSetAddress, "输入有误,参数范围需在0-7内", false},
        {kNewAddress, "", kSetAddress, "输入有误,参数范围需在0-7内", false},
        {kNewAddress, "-1", kSetAddress, "输入有误,参数范围需在0-7内", false},
        {kNewAddress, " 8", kSetAddress, "输入有误,参数范围需在0-7内", false},
        {kNewAddress, "7", kSetAddress, "设置成功", true},
        {kDirection, "2", kSetDirection, "输入有误,参数为0或1", false},
        {kDirection, "", kSetDirection, "输入有误,参数为0或1", false},
        {kDirection, " 2", kSetDirection, "输入有误,参数为0或1", false},
        {kDirection, "0", kSetDirection, "设置成功", true},
        {kDirection, "1", kSetDirection, "设置成功", true},
    };
    // A baseline is taken first so each case is judged by its own increment, not by the gate
    // command the get-address press already sent.
    std::size_t gateCommands = SentCommands(lab, 0, kGate).size();
    for (const auto& c : cases) {
        lab.setText(c.field, c.typed);
        EXPECT_EQ(lab.click(c.button).messages(), (Messages{c.message})) << c.typed;
        std::size_t now = SentCommands(lab, 0, kGate).size();
        // For example, if the count is n before the "7" case, it must be n+1 after it. Every
        // refused case must leave it at n.
        EXPECT_EQ(now, gateCommands + (c.sent ? 1 : 0)) << c.typed;
        gateCommands = now;
    }
    auto gate = SentCommands(lab, 0, kGate);
    // The last three gate commands are the address set to "7" and the direction sets "0" and "1",
    // so the address one is third from the end. It carries handtype 1, the old address 3 as iAddr
    // and newId 7.
    EXPECT_EQ(gate.at(gate.size() - 3).params,
              (std::map<std::string, std::string>{{"handtype", "1"}, {"iAddr", "3"}, {"newId", "7"}}));
    // The direction set goes out with iAddr 7, so a successful address change becomes the address
    // later commands use.
    EXPECT_EQ(gate.back().params, (std::map<std::string, std::string>{{"dire", "1"}, {"handtype", "4"}, {"iAddr", "7"}}));
    EXPECT_EQ(TerminalState(lab, 0).at("dire"), "1");

    // the field shows the number the device answers to, not the text typed
    lab.setText(kNewAddress, "05");
    // "05" passes the 0-7 check.
    EXPECT_EQ(lab.click(kSetAddress).messages(), (Messages{"设置成功"}));
    EXPECT_EQ(lab.state(kCurrentAddress).at("text"), "5");

    // Now that the field holds an address, the green light succeeds and sends handtype 2 with
    // ledSw "0" to address 5.
    EXPECT_EQ(lab.click(kGreenLight).messages(), (Messages{"关闭成功"}));
    EXPECT_EQ(SentCommands(lab, 0, kGate).back().params,
              (std::map<std::string, std::string>{{"handtype", "2"}, {"iAddr", "5"}, {"ledSw", "0"}}));

    // an empty current address is sent as it is
    lab.setText(kCurrentAddress, "");
    lab.setText(kNewAddress, "2");
    EXPECT_EQ(lab.click(kSetAddress).messages(), (Messages{"设置成功"}));
    EXPECT_EQ(SentCommands(lab, 0, kGate).back().params.at("iAddr"), "");
    EXPECT_EQ(lab.caption(), "考勤机参数设置");  // the channel buttons leave the dialog open
}

// Terminal 0 refuses only codes 5021 and 5041, so its opening door read still succeeds and the
// dialog opens.
TEST(DoorDialog, RefusalsAndSilenceShowTheirTexts) {
    // 0: refuses every write and gate operation; 1: closes without answering; 2: never answers the door read
    SettingsLab lab({Terminal({}, {{"5021", {{"result", "0"}}}, {"5041", {{"result", "0"}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"close", true}, {"codes", {kReadDoor, kWriteDoor, kGate}}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"silent", true}, {"codes", {kReadDoor}}}}})});
    lab.press(kAttendParamButton, 0);
    // The fields are typed directly so every gate button has input without a get-address first.
    lab.setText(kCurrentAddress, "1");
    lab.setText(kNewAddress, "2");
    lab.setText(kDirection, "1");
    // A gate refusal (result "0") shows the set timeout text, and the current address is left at
    // the typed "1".
    EXPECT_EQ(lab.click(kSetAddress).messages(), (Messages{"设置超时"}));
    EXPECT_EQ(lab.state(kCurrentAddress).at("text"), "1");
    EXPECT_EQ(lab.click(kGreenLight).messages(), (Messages{"关闭超时"}));
    EXPECT_EQ(lab.click(kGetAddress).messages(), (Messages{"获取超时"}));
    EXPECT_EQ(lab.click(kSetDirection).messages(), (Messages{"设置超时"}));
    // The door write refused by the terminal shows a failure text, unlike the timeout texts the
    // gate buttons show.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置失败"}));
    lab.session().openerReply();

    // a failed opening read closes the dialog (OpeningReadTest): only the read went out
    auto closed = lab.press(kAttendParamButton, 1);
    EXPECT_EQ(closed.messages(), (Messages{"版本不支持"}));
    lab.session().openerReply();
    std::vector<int> codes;
    for (const auto& c : SentCommands(lab, 1)) codes.push_back(c.code);
    // Device 1 received only the 5009 command that precedes the dialog and the door read: no write
    // and no gate command.
    EXPECT_EQ(codes, (std::vector<int>{5009, kReadDoor}));

    auto silent = lab.press(kAttendParamButton, 2);
    EXPECT_EQ(silent.messages(), (Messages{"Recv Data Timeout！"}));
    lab.session().openerReply();
    // The silent read is sent three times in all before the timeout text appears.
    EXPECT_EQ(SentCommands(lab, 2, kReadDoor).size(), 3u);  // the same frame three times
}

}  // namespace
