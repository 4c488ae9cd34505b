// The clock button, the NTP dialog and the serial-type dialog end to end.
#include <gtest/gtest.h>

#include <regex>

#include "SettingsLab.h"

namespace {

using namespace settingstest;
using Messages = std::vector<std::string>;

// Control ids of the main window's buttons and of the NTP and serial-type dialogs. kOk and kCancel
// are the dialogs' own OK and Cancel ids, 1 and 2.
enum : int {
    kSyncTimeButton = 1042, kNtpButton = 1051, kSerialButton = 1048,
    kOk = 1, kCancel = 2,
    kNtpNumber = 1289, kNtpServer = 1290, kNtpPort = 1291, kNtpModify = 1259,
    kSerialType = 1288,
};

TEST(ClockButton, Port80DevicesGetThePcTimeOthersAreRefused) {
    // Device 0 answers HTTP on port 80 and device 1 on 8080. Only the port-80 device gets the
    // sync; the other is refused at once.
    SettingsLab lab({LabDevice{80}, LabDevice{8080}});
    auto refused = lab.press(kSyncTimeButton, 1);
    EXPECT_EQ(refused.messages(), (Messages{"no support"}));
    EXPECT_TRUE(lab.httpCommands(1).empty());  // refused before the upgrade question

    auto synced = lab.press(kSyncTimeButton, 0);
    EXPECT_EQ(synced.messages(), (Messages{"Sync Succ"}));
    auto sent = lab.httpCommands(0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "getUpdateKernelStatus");
    EXPECT_EQ(sent[1].name, "setDate");
    // The setDate body is the access key and then the date fields in alphabetical key order. Each
    // field is two digits except the four-digit year, so the regex fixes both the order and the
    // widths without depending on the current time.
    EXPECT_TRUE(std::regex_match(sent[1].body, std::regex("\\?" + kAccessKey +
                                                          "&day=\\d\\d&hour=\\d\\d&min=\\d\\d&mon=\\d\\d&sec=\\d\\d&year=\\d{4}")))
        << sent[1].body;
}

TEST(ClockButton, ABusyDeviceKeepsItsClock) {
    // kernelBusy makes the kernel-status query report an update in progress, so the dialog stops
    // there.
    SettingsLab lab({{80, {{"state", {{"kernelBusy", true}}}}}});
    EXPECT_EQ(lab.press(kSyncTimeButton, 0).messages(), (Messages{"Updating, Please waiting..."}));
    // Only one command reaches the device, the status query seen first in the test above. No
    // setDate follows.
    EXPECT_EQ(lab.httpCommands(0).size(), 1u);
}

TEST(NtpDialog, StoredChangesSurviveSwitchingAndGoBackWithEveryKeyTheDeviceSent) {
    json ntp = {{"Extra", "keep"}};
    // Five entries, 0 to 4, each with a server and a port from "120" to "124". The extra key must
    // come back untouched.
    for (int n = 0; n < 5; ++n) {
        ntp["NtpServer" + std::to_string(n)] = "ntp" + std::to_string(n) + ".example.cn";
        ntp["NtpPort" + std::to_string(n)] = "12" + std::to_string(n);
    }
    SettingsLab lab({{80, {{"state", {{"ntp", ntp}}}}}});
    lab.press(kNtpButton, 0);
    EXPECT_EQ(lab.state(kNtpNumber).at("items"), (json{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(lab.state(kNtpServer).at("text"), "ntp0.example.cn");

    lab.select(kNtpNumber, 2);
    lab.setText(kNtpServer, "time.new.cn");
    lab.setText(kNtpPort, "124");
    // kNtpModify stores the typed server and port into entry 2. Only stored text survives a change
    // of kNtpNumber.
    lab.click(kNtpModify);
    lab.select(kNtpNumber, 3);
    EXPECT_EQ(lab.state(kNtpServer).at("text"), "ntp3.example.cn");
    // typed but not stored: lost on switching
    lab.setText(kNtpServer, "lost.cn");
    lab.select(kNtpNumber, 2);
    EXPECT_EQ(lab.state(kNtpServer).at("text"), "time.new.cn");
    EXPECT_EQ(lab.state(kNtpPort).at("text"), "124");

    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"}));
    lab.session().openerReply();
    // OK sends the device's whole ntp object with only entry 2 replaced, so Extra and the
    // untouched entries go back exactly as the device sent them.
    json expected = ntp;
    expected["NtpServer2"] = "time.new.cn";
    expected["NtpPort2"] = "124";
    EXPECT_EQ(lab.lastState(0).at("ntp"), expected);
}

TEST(NtpDialog, ASilentDeviceGivesEmptyFieldsAndOnlyStoredEntriesAreSent) {
    // The device drops the TCP connection instead of answering code 5027, so the dialog opens with
    // nothing loaded.
    SettingsLab lab({{80, {{"tcp_fault", {{"close", true}, {"codes", {5027}}}}}}});
    lab.press(kNtpButton, 0);
    EXPECT_EQ(lab.state(kNtpServer).at("text"), "");
    lab.select(kNtpNumber, 1);
    lab.setText(kNtpServer, "a.cn");
    lab.setText(kNtpPort, "123");
    lab.click(kNtpModify);
    lab.select(kNtpNumber, 4);  // looking at an entry adds nothing to what is sent
    lab.click(kOk);
    lab.session().openerReply();
    // Only entry 1, the one stored with kNtpModify, is sent. The other entries add no empty keys.
    EXPECT_EQ(lab.lastState(0).at("ntp"), (json{{"NtpPort1", "123"}, {"NtpServer1", "a.cn"}}));
}

TEST(SerialTypeDialog, OnlyZeroMeansTheAttendanceMachine) {
    // serialType "0" selects index 0. Any other value, and a reply with no serial type at all,
    // select index 1.
    struct Case {
        json command;
        int selected;
    } cases[] = {
        {{{"state", {{"serialType", "0"}}}}, 0},
        {{{"state", {{"serialType", "1"}}}}, 1},
        {{{"state", {{"serialType", "2"}}}}, 1},
        {{{"replies", {{"5024", {{"result", "10000"}}}}}}, 1},  // no setType at all
    };
    std::vector<LabDevice> devices;
    // One device per case, so each dialog opens on a device with its own reply.
    for (const auto& c : cases) devices.push_back({80, c.command});
    SettingsLab lab(devices);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        lab.press(kSerialButton, i);
        EXPECT_EQ(lab.state(kSerialType).at("items"), (json{"考勤机", "云台"}));
        EXPECT_EQ(lab.state(kSerialType).at("selected"), cases[i].selected) << i;
        lab.click(kCancel);
        // After Cancel closes the dialog, this collects the reply of the press that opened it
        // before the next press.
        lab.session().openerReply();
    }
    lab.press(kSerialButton, 0);
    lab.select(kSerialType, 1);
    // A changed serial type takes effect only after a restart, which the success message asks for.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功,请重启设备！"}));
    lab.session().openerReply();
    EXPECT_EQ(lab.lastState(0).at("serialType"), "1");
}

}  // namespace
