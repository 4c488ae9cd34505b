// The name, number and model, and password dialogs end to end.
#include <gtest/gtest.h>

#include "SettingsLab.h"

namespace {

using namespace settingstest;
using Messages = std::vector<std::string>;

// Control ids of the main window's buttons and list, and of the name, number/model and password
// dialogs.
enum : int {
    kNameButton = 1050, kDeviceIdButton = 1045, kPasswordButton = 1053,
    kOk = 1, kCancel = 2, kDeviceList = 1000,
    kNewName = 1169, kOldName = 1170,
    kNumber = 1172, kModel = 1191,
    kOldPassword = 1174, kNewPassword = 1175, kRepeatPassword = 1176,
};

// Expected PasswordDigest results for "" and "admin", the same values SettingsChecksTest checks
// directly.
constexpr const char* kEmptyDigest = "rovhsh_d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* kAdminDigest = "rovhsh_21232f297a57a5a743894a0e4a801fc3";

// Keeps only the commands with one name, in journal order. The journal also holds other commands,
// such as the kernel-status query, so tests count or pick by name.
std::vector<FormCommand> named(const std::vector<FormCommand>& all, const std::string& name) {
    std::vector<FormCommand> out;
    for (const auto& c : all)
        if (c.name == name) out.push_back(c);
    return out;
}

TEST(DeviceNameDialog, RefusesWhatTheDeviceCannotHoldAndShowsTheNewNameEverywhere) {
    // The record's deviceName seeds both the list's name column and the dialog's old-name field.
    SettingsLab lab({{80, json::object(), {{"deviceName", "门口"}}}});
    lab.press(kNameButton, 0);
    EXPECT_EQ(lab.state(kOldName).at("text"), "门口");
    // Empty names, names over 30 bytes, and names with any of the nine forbidden characters are
    // refused. The length counts bytes, not characters.
    struct Case {
        std::string name;
        std::string message;
    } refused[] = {
        {"", "Input String > 30,or null"},
        {std::string(31, 'n'), "Input String > 30,or null"},
        {"一二三四五六七八九十一二三四五六", "Input String > 30,or null"},  // 16 characters, 32 bytes
        {"a:b", "Title［a:b］cannot include：\n\n    , < > ? * | \\ / : "},
        {"大门/1", "Title［大门/1］cannot include：\n\n    , < > ? * | \\ / : "},
    };
    // All refusals are tried in the same open dialog, so each refusal must leave the dialog open
    // with its field editable.
    for (const auto& c : refused) {
        lab.setText(kNewName, c.name);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{c.message})) << c.name;
    }
    // No refused name ever reaches the device as a rename command.
    EXPECT_TRUE(named(lab.httpCommands(0), "modifyDevDevMaskMessage").empty());

    // A name of exactly 30 bytes is accepted, the edge that the 31-byte and 32-byte cases cross.
    const std::string thirty = "一二三四五六七八九十abcdefghij";  // 10 Chinese + 10 ASCII = 30 bytes
    lab.setText(kNewName, thirty);
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"Update Succ"}));
    lab.session().openerReply();
    // The new name goes out unchanged after the access key.
    EXPECT_EQ(named(lab.httpCommands(0), "modifyDevDevMaskMessage").at(0).body,
              "?" + kAccessKey + "&newDevMaskMessage=" + thirty);
    int row = lab.rowOf(0);
    // Column 2 of the list shows the new name at once, without a new search.
    EXPECT_EQ(lab.state(kDeviceList).at("rows")[row][2], thirty);
    // the device itself took it: the next search lists it so
    EXPECT_EQ(lab.search()[lab.rowOf(0)][2], thirty);
}

TEST(DeviceNameDialog, AFailedChangeClosesTheDialogAndLeavesTheListAlone) {
    // Only the rename command fails, with HTTP 500; every other command is answered normally.
    SettingsLab lab({{80, {{"http_fault", {{"status", 500}, {"only", {"modifyDevDevMaskMessage"}}}}}, {{"deviceName", "old"}}}});
    lab.press(kNameButton, 0);
    lab.setText(kNewName, "new");
    auto messages = lab.click(kOk).messages();
    ASSERT_FALSE(messages.empty());
    // Only the last message is pinned down; it is the failure text.
    EXPECT_EQ(messages.back(), "Update Fail");
    lab.session().openerReply();
    // After the failed change the list row still shows the old name.
    EXPECT_EQ(lab.state(kDeviceList).at("rows")[lab.rowOf(0)][2], "old");
}

TEST(DeviceIdDialog, NumberLengthsAndCharactersThenModelBeforeNumberInCapitals) {
    SettingsLab lab({{80, json::object(), {{"productModel", "SV-OLD"}}}});
    // force presses the button even though it is hidden.
    lab.press(kDeviceIdButton, 0, /*force: the button is hidden*/ true);
    EXPECT_EQ(lab.state(kModel).at("text"), "SV-OLD");
    lab.setText(kModel, "sv-abc");
    // The forbidden-character check runs before the length check. Lengths 7, 9, 10 and 12 are
    // refused because only 6, 8 and 11 pass.
    struct Case {
        std::string number;
        std::string message;
    } refused[] = {
        {"12/456", "Title［12/456］cannot include：\n\n    , < > ? * | \\ / : "},  // the character test comes first
        {"1234567", "The length of decice ID should be 6 or 8 or 11"},
        {"123456789", "The length of decice ID should be 6 or 8 or 11"},
        {"1234567890", "The length of decice ID should be 6 or 8 or 11"},
        {"123456789012", "The length of decice ID should be 6 or 8 or 11"},
    };
    for (const auto& c : refused) {
        lab.setText(kNumber, c.number);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{c.message})) << c.number;
    }
    // "abc123" passes both number checks, so the model checks are reached: an empty model is
    // refused first.
    lab.setText(kNumber, "abc123");
    lab.setText(kModel, "");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"Please input product ID"}));
    // 31 bytes is refused as too long, and the 30-byte model below is accepted.
    lab.setText(kModel, std::string(31, 'm'));
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"The length of product ID is too long"}));
    lab.setText(kModel, "sv-" + std::string(27, 'm'));  // exactly 30 bytes
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"Set Success"}));
    lab.session().openerReply();

    auto sent = lab.httpCommands(0);
    std::vector<std::string> order;
    // rfind(prefix, 0) == 0 is a prefix test, keeping every modify... command in the order sent.
    for (const auto& c : sent)
        if (c.name.rfind("modify", 0) == 0) order.push_back(c.body);
    // The model goes out before the number, and both are upper-cased: "sv-" plus 27 'm' becomes
    // "SV-" plus 27 'M', and "abc123" becomes "ABC123".
    EXPECT_EQ(order, (std::vector<std::string>{"?" + kAccessKey + "&productver=SV-" + std::string(27, 'M'),
                                               "?" + kAccessKey + "&newDeviceNumber=ABC123"}));
    // Column 3 of a fresh search shows the number the device stored.
    EXPECT_EQ(lab.search()[lab.rowOf(0)][3], "ABC123");

    // The other two allowed lengths, 8 and 11, each in a freshly opened dialog.
    for (std::string number : {"12345678", "12345678901"}) {
        lab.press(kDeviceIdButton, 0, true);
        lab.setText(kNumber, number);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{"Set Success"})) << number;
        lab.session().openerReply();
    }
}

TEST(DeviceIdDialog, AFailedModelChangeSendsNoNumberAndKeepsTheDialog) {
    // Only the model command fails. The number command, which would follow it, must then never be
    // sent.
    SettingsLab lab({{80, {{"http_fault", {{"status", 500}, {"only", {"modifyProductModel"}}}}}}});
    lab.press(kDeviceIdButton, 0, true);
    lab.setText(kNumber, "123456");
    lab.setText(kModel, "SV-1");
    auto messages = lab.click(kOk).messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Set Fail");
    EXPECT_EQ(named(lab.httpCommands(0), "modifyProductModel").size(), 1u);
    EXPECT_TRUE(named(lab.httpCommands(0), "modifyDeviceNumber").empty());
    // The dialog op reports the class of the open dialog, still ModifyDeviceId after the failure.
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.at("class"), "ModifyDeviceId");
    lab.click(kCancel);
    lab.session().openerReply();
}

TEST(PasswordDialog, DigestsFollowTheVersionAndOnlyOkIsSuccess) {
    // 3.9.8761 is past the versions that take plain text; 3.9.2000 is one of them
    SettingsLab lab({{80, json::object(), {{"version", "3.1.2-3.9.8761"}}},
                     {80, json::object(), {{"version", "3.1.2-3.9.2000"}}},
                     {80, {{"replies", {{"ModifyPasswd", {{"result", "10000"}}}}}}}});
    // Opens the password dialog on one device, fills the old, new and repeated fields, presses OK
    // and returns the messages shown.
    auto change = [&](std::size_t device, const std::string& oldText, const std::string& newText,
                      const std::string& repeat) {
        lab.press(kPasswordButton, device);
        lab.setText(kOldPassword, oldText);
        lab.setText(kNewPassword, newText);
        lab.setText(kRepeatPassword, repeat);
        return lab.click(kOk).messages();
    };

    // A mismatched repeat is refused before anything is sent. The dialog stays open, and Cancel
    // closes it without a message.
    EXPECT_EQ(change(0, "admin", "x", "y"),
              (Messages{"The retyped password must match the password you typed above it"}));
    EXPECT_EQ(lab.click(kCancel).messages(), Messages{});
    lab.session().openerReply();
    EXPECT_TRUE(named(lab.httpCommands(0), "ModifyPasswd").empty());

    // an empty password is digested too
    EXPECT_EQ(change(0, "admin", "", ""), (Messages{"Update Succ"}));
    lab.session().openerReply();
    // Device 0 gets each field digested, keys in alphabetical order: newpasswd, oldpasswd,
    // repeatpasswd.
    EXPECT_EQ(named(lab.httpCommands(0), "ModifyPasswd").at(0).body,
              "?" + kAccessKey + "&newpasswd=" + kEmptyDigest + "&oldpasswd=" + kAdminDigest +
                  "&repeatpasswd=" + kEmptyDigest);

    EXPECT_EQ(change(1, "admin", "pw", "pw"), (Messages{"Update Succ"}));
    lab.session().openerReply();
    // Device 1's version takes plain text, so the same keys carry the typed passwords unchanged.
    EXPECT_EQ(named(lab.httpCommands(1), "ModifyPasswd").at(0).body,
              "?" + kAccessKey + "&newpasswd=pw&oldpasswd=admin&repeatpasswd=pw");

    // the device's "10000" is not the "OK" this command answers with
    EXPECT_EQ(change(2, "admin", "pw", "pw"), (Messages{"Update Fail"}));
    // After the failure the password dialog is still open.
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.at("class"), "CModifyPasswd");
    lab.click(kCancel);
    lab.session().openerReply();
}

TEST(PasswordDialog, FieldsTakeAtMost32Characters) {
    SettingsLab lab({LabDevice{80}});
    lab.press(kPasswordButton, 0);
    lab.setText(kNewPassword, std::string(40, 'p'));
    // The field keeps only the first 32 characters: 40 typed, 32 kept.
    EXPECT_EQ(lab.state(kNewPassword).at("text"), std::string(32, 'p'));
    lab.click(kCancel);
    lab.session().openerReply();
}

}  // namespace
