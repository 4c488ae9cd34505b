// The server, binding and card-reading dialogs end to end against simulated terminals.
#include <gtest/gtest.h>

#include "TerminalLab.h"

namespace {

using namespace attendancetest;
using Params = std::map<std::string, std::string>;

// kOk and kCancel are the dialogs' own buttons. The other ids are controls of the server, binding
// and card-reading dialogs or the main-window buttons that open them.
enum : int {
    kOk = 1, kCancel = 2,
    kServerButton = 1259, kOwnServer = 1278, kServerIp = 1254, kServerPort = 1029,
    kPhotoServerButton = 1262, kPhotoServerIp = 1295,
    kBindPhotoButton = 1263, kBindQrButton = 1275, kHint = 1315,
    kRemoteCardButton = 1306, kReadCount = 1317, kReadTime = 1318,
};
// The channel edits listed in channel order, so a zero-based index picks the channel; kChannels[2]
// is channel 3.
constexpr int kChannels[] = {1296, 1298, 1299, 1300, 1301, 1302, 1303, 1304};

// Clicks the given closing button and then takes the opener's reply, the same pairing every test
// here uses after a dialog closes.
void closeWith(SettingsLab& lab, int button) {
    lab.click(button);
    lab.session().openerReply();
}

TEST(AttendServerDialog, OwnServerTickLengthLimitAndWhatTheNextOpeningShows) {
    // Terminal 0 answers normally and holds a server address. Terminal 1 answers the 5019 write
    // with result 5. Terminal 2 drops the connection on 5020, which the opening uses.
    SettingsLab lab({Terminal({{"AttendIp", "192.0.2.5"}, {"AttendPort", "9000"}}),
                     Terminal({}, {{"5019", {{"result", "5"}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"close", true}, {"codes", {5020}}}}})});
    lab.press(kServerButton, 0, true);  // the button is hidden in the main window
    EXPECT_EQ(lab.caption(), "配置考勤服务器地址");
    EXPECT_TRUE(lab.state(kOwnServer).at("checked"));
    EXPECT_EQ(lab.state(kServerIp).at("text"), "192.0.2.5");
    EXPECT_EQ(lab.state(kServerPort).at("text"), "9000");

    // The IP limit counts bytes. 31 digits are refused, and so is one letter plus fifteen two-byte
    // characters (31 bytes), while the fifteen characters alone (30 bytes) pass.
    const std::string thirty(30, '1');
    const std::string chinese15 = "服务器服务器服务器服务器服务器";  // 15 characters, 30 bytes
    lab.setText(kServerIp, thirty + "1");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"输入的IP太长，请重新输入"}));
    lab.setText(kServerIp, "a" + chinese15);
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"输入的IP太长，请重新输入"}));
    // Neither refusal sent a write; each was stopped before 5019.
    EXPECT_TRUE(SentCommands(lab, 0, 5019).empty());
    lab.setText(kServerIp, chinese15);
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"}));
    lab.session().openerReply();
    EXPECT_EQ(TerminalState(lab, 0).at("AttendIp"), chinese15);

    lab.press(kServerButton, 0, true);
    lab.setText(kServerIp, thirty);
    lab.check(kOwnServer, false);
    EXPECT_EQ(lab.state(kServerIp).at("text"), "0.0.0.0");
    EXPECT_FALSE(lab.state(kServerIp).at("enabled"));
    EXPECT_FALSE(lab.state(kServerPort).at("enabled"));
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"}));
    lab.session().openerReply();
    EXPECT_EQ(SentCommands(lab, 0, 5019).back().params, (Params{{"AttendIp", "0.0.0.0"}, {"AttendPort", ""}}));

    lab.press(kServerButton, 0, true);
    EXPECT_FALSE(lab.state(kOwnServer).at("checked"));
    EXPECT_FALSE(lab.state(kServerIp).at("enabled"));
    lab.check(kOwnServer, true);
    EXPECT_TRUE(lab.state(kServerPort).at("enabled"));
    lab.setText(kServerIp, thirty);
    lab.setText(kServerPort, "8006");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"}));
    lab.session().openerReply();
    EXPECT_EQ(TerminalState(lab, 0).at("AttendIp"), thirty);  // exactly 30 bytes pass

    // a refusing device is not told it succeeded
    lab.press(kServerButton, 1, true);
    // Result 5 gives the failure text, and the dialog closes just as it does after a success.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置失败"}));
    lab.session().openerReply();

    // silence closes the dialog before anything is written (OpeningReadTest)
    EXPECT_EQ(lab.press(kServerButton, 2, true).messages(), (Messages{"版本不支持"}));
    lab.session().openerReply();
    EXPECT_TRUE(SentCommands(lab, 2, 5019).empty());
}

TEST(PhotoServerDialog, EmptyRefusedSuccessClosesFailureStays) {
    // Terminal 1 refuses the 5038 write with result 3. Terminal 2 is silent on both the opening
    // read (5037) and the write.
    SettingsLab lab({Terminal({{"AttendClientIp", "192.0.2.9"}}), Terminal({}, {{"5038", {{"result", "3"}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"close", true}, {"codes", {5037, 5038}}}}})});
    lab.press(kPhotoServerButton, 0);
    EXPECT_EQ(lab.caption(), "设置拍照IPC服务器地址");
    EXPECT_EQ(lab.state(kPhotoServerIp).at("text"), "192.0.2.9");
    // The port edit the server dialog uses is hidden in this dialog.
    EXPECT_FALSE(lab.state(1029).at("visible"));
    lab.setText(kPhotoServerIp, "");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"IP为空，请重新输入"}));
    // Only emptiness is checked, so any text is written as entered.
    lab.setText(kPhotoServerIp, "photo.example");  // no format check
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"}));
    lab.session().openerReply();
    lab.press(kPhotoServerButton, 0);
    EXPECT_EQ(lab.state(kPhotoServerIp).at("text"), "photo.example");
    closeWith(lab, kCancel);

    lab.press(kPhotoServerButton, 1);
    lab.setText(kPhotoServerIp, "192.0.2.10");
    // Unlike the server dialog, a failed write leaves this dialog open, and only Cancel closes it.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置失败"}));
    EXPECT_EQ(lab.caption(), "设置拍照IPC服务器地址");
    closeWith(lab, kCancel);

    // silence: opens empty, and a write shows the transport's text, then its own
    EXPECT_EQ(lab.press(kPhotoServerButton, 2).messages(), (Messages{"版本不支持"}));
    EXPECT_EQ(lab.state(kPhotoServerIp).at("text"), "");
    lab.setText(kPhotoServerIp, "192.0.2.10");
    // The transport's text comes first, then the dialog's own failure text.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"版本不支持", "设置失败"}));
    closeWith(lab, kCancel);
}

TEST(BindPhotoIpcDialog, OwnNumberRefusedRepeatsAllowedChannelsWrittenWithTrailingSeparators) {
    // Six channels are stored, but only four edits are visible. The fifth and sixth are loaded
    // into hidden edits, and the last two stay empty.
    SettingsLab lab({Terminal({{"photo_devicenos", "a&b&c&d&e&f"}})});
    lab.press(kBindPhotoButton, 0);
    EXPECT_EQ(lab.caption(), "绑定拍照IPC");
    EXPECT_EQ(lab.state(kHint).at("text"), "(注意:未绑定的通道,设备编号请放空)");
    const char* shown[] = {"a", "b", "c", "d", "e", "f", "", ""};
    for (std::size_t k = 0; k < 8; ++k) {
        auto channel = lab.state(kChannels[k]);
        EXPECT_EQ(channel.at("text"), shown[k]) << k;
        EXPECT_EQ(channel.at("visible"), k < 4) << k;
    }
    // the terminal's own number (list column 3) in channel 3
    lab.setText(kChannels[2], "12345678");
    // The own-number rule refuses before anything is written.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"不可绑定自己!"}));
    EXPECT_EQ(SentCommands(lab, 0, 5039).size(), 1u);  // the opening read only
    // Repeats are allowed for photo channels, so P1 may appear twice.
    lab.setText(kChannels[0], "P1");
    lab.setText(kChannels[1], "");
    lab.setText(kChannels[2], "P1");
    lab.setText(kChannels[3], "");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功!"}));
    lab.session().openerReply();
    // hidden channels 5 and 6 are not sent back
    EXPECT_EQ(SentCommands(lab, 0, 5039).back().params, (Params{{"devicenos", "P1&&P1&&"}, {"handtype", "1"}}));

    // The reopened dialog reads the written list back.
    lab.press(kBindPhotoButton, 0);
    EXPECT_EQ(lab.state(kChannels[0]).at("text"), "P1");
    EXPECT_EQ(lab.state(kChannels[1]).at("text"), "");
    EXPECT_EQ(lab.state(kChannels[2]).at("text"), "P1");
    closeWith(lab, kCancel);
}

TEST(BindQrCodeDialog, RepeatsRefusedEmptyChannelsNotAndDeviceRefusalsRewritten) {
    // Terminal 1 refuses with result 5 and a message, terminal 2 with result 7 and none. Terminal
    // 3 is silent on 5042, which serves both the opening read and the write.
    SettingsLab lab({Terminal({{"qr_devicenos", "Q1&"}}),
                     Terminal({}, {{"5042", {{"result", "5"}, {"message", "A1:1&B2:2"}}}}),
                     Terminal({}, {{"5042", {{"result", "7"}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"close", true}, {"codes", {5042}}}}})});
    lab.press(kBindQrButton, 0);
    EXPECT_EQ(lab.caption(), "绑定二维码");
    EXPECT_EQ(lab.state(kHint).at("text"), "(注意:二维码不可重复,未绑定的通道,请放空)");
    EXPECT_EQ(lab.state(kChannels[0]).at("text"), "Q1");
    lab.setText(kChannels[3], "Q1");
    // For QR codes a repeated entry is refused before any write.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"不可重复绑定!"}));
    lab.setText(kChannels[3], "");
    lab.setText(kChannels[2], "12345678");  // no own-number rule for codes
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功!"}));
    lab.session().openerReply();
    // What is sent and what the terminal stores are the same text, and the empty fourth channel
    // still gets its separator.
    EXPECT_EQ(SentCommands(lab, 0, 5042).back().params.at("devicenos"), "Q1&&12345678&&");
    EXPECT_EQ(TerminalState(lab, 0).at("qr_devicenos"), "Q1&&12345678&&");

    lab.press(kBindQrButton, 1);
    lab.setText(kChannels[0], "A1");
    // The device's message is rewritten as in RefusalText, and the dialog stays open.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"A1:非法&B2:已绑定,请重新设置!"}));
    EXPECT_EQ(lab.caption(), "绑定二维码");
    closeWith(lab, kCancel);

    lab.press(kBindQrButton, 2);
    // Without a message, a refusal shows the plain failure text with "!".
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置失败!"}));
    closeWith(lab, kCancel);

    // no answer at opening: the dialog closes at once and nothing more is sent
    EXPECT_EQ(lab.press(kBindQrButton, 3).messages(), (Messages{"版本不支持"}));
    // The silent opening leaves one 5042 command, the unanswered read, and no write follows.
    auto closed = lab.session().openerReply();
    EXPECT_EQ(closed.eventsOf("dialog").at(0).at("action"), "close");
    EXPECT_EQ(SentCommands(lab, 3, 5042).size(), 1u);
}

TEST(RemoteCardDialog, ChecksInOrderAndSendsTheTypedTexts) {
    // Terminal 0 holds a read count and time to show. Terminal 1 refuses the write with result 2,
    // and terminal 2 is silent on 5043.
    SettingsLab lab({Terminal({{"readcount", "4"}, {"readtime", "9"}}), Terminal({}, {{"5043", {{"result", "2"}}}}),
                     Terminal({}, {}, {{"tcp_fault", {{"close", true}, {"codes", {5043}}}}})});
    lab.press(kRemoteCardButton, 0);
    EXPECT_EQ(lab.state(kReadCount).at("text"), "4");
    EXPECT_EQ(lab.state(kReadTime).at("text"), "9");
    struct Case {
        const char* count;
        const char* time;
        const char* message;
    } refused[] = {
        {"", "", "读取次数为空"},
        {"256", "", "读取次数不在范围0-255"},
        {"-1", "5", "读取次数不在范围0-255"},
        {"255", "", "读取时间为空"},
        {"255", "256", "读取时间不在范围0-255"},
        {"0", "-1", "读取时间不在范围0-255"},
        {" 300", "5", "读取次数不在范围0-255"},  // leading blanks read past
        {"5", "  256", "读取时间不在范围0-255"},
    };
    // Only the first failing check is reported. The order is count empty, count out of 0-255, time
    // empty, then time out of range.
    for (const auto& c : refused) {
        lab.setText(kReadCount, c.count);
        lab.setText(kReadTime, c.time);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{c.message})) << c.count << "/" << c.time;
    }
    // None of the refused cases wrote anything; the one 5043 command is the opening read.
    EXPECT_EQ(SentCommands(lab, 0, 5043).size(), 1u);
    lab.setText(kReadCount, "x");  // no digits reads as 0 and is sent as typed
    lab.setText(kReadTime, "255");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功"}));
    lab.session().openerReply();
    // Both values are sent as typed, not as the numbers they read as, and handletype 1 marks the
    // write.
    EXPECT_EQ(SentCommands(lab, 0, 5043).back().params,
              (Params{{"handletype", "1"}, {"readcount", "x"}, {"readtime", "255"}}));
    lab.press(kRemoteCardButton, 0);
    EXPECT_EQ(lab.state(kReadCount).at("text"), "x");
    closeWith(lab, kCancel);

    lab.press(kRemoteCardButton, 1);
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置失败"}));
    closeWith(lab, kCancel);

    // A silent opening closes the dialog, and nothing but the read reaches the terminal.
    EXPECT_EQ(lab.press(kRemoteCardButton, 2).messages(), (Messages{"版本不支持"}));
    EXPECT_EQ(lab.session().openerReply().eventsOf("dialog").at(0).at("action"), "close");
    EXPECT_EQ(SentCommands(lab, 2, 5043).size(), 1u);
}

}  // namespace

namespace {

using namespace attendancetest;

// Answers the opening read, then falls silent for the code.
LabDevice silentAfterOpening(int code) {
    // The read and the write share one code, so letting one exchange through answers the opening
    // read and leaves only the write unanswered.
    return Terminal({{"photo_devicenos", "P1&"}}, json::object(),
                    {{"tcp_fault", {{"close", true}, {"codes", {code}}, {"after", 1}}}});
}

TEST(BindingDialogs, WritesThatAreNotAnsweredShowBothTextsAndKeepTheDialog) {
    // Terminal 0 falls silent on the photo-binding write and terminal 1 on the card-reading write.
    SettingsLab lab({silentAfterOpening(5039), silentAfterOpening(5043)});
    lab.press(kBindPhotoButton, 0);
    EXPECT_EQ(lab.state(kChannels[0]).at("text"), "P1");
    // An unanswered write shows the transport's text and then the failure text, and the dialog
    // stays open.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"版本不支持", "设置失败!"}));
    EXPECT_EQ(lab.caption(), "绑定拍照IPC");
    closeWith(lab, kCancel);
    // The two commands are the answered read and the unanswered write.
    EXPECT_EQ(SentCommands(lab, 0, 5039).size(), 2u);

    lab.press(kRemoteCardButton, 1);
    // No card values are given for this terminal, so the 3 and 5 shown come from the simulated
    // terminal's own state.
    EXPECT_EQ(lab.state(kReadCount).at("text"), "3");
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"版本不支持", "设置失败"}));
    EXPECT_EQ(lab.state(kReadTime).at("text"), "5");  // still open
    closeWith(lab, kCancel);
    EXPECT_EQ(SentCommands(lab, 1, 5043).size(), 2u);
}

}  // namespace

namespace {

using namespace attendancetest;

// "&" separates the channels on the wire: a channel holding one would split
// into two and shift the others, so it is refused before any other rule.
TEST(BindingDialogs, AChannelHoldingTheSeparatorIsRefused) {
    // One terminal holds both lists, so every case opens on device 0.
    SettingsLab lab({Terminal({{"photo_devicenos", "P1&"}, {"qr_devicenos", "Q1&"}})});
    struct Case {
        int button;
        int code;
        std::size_t channel;
        const char* text;
        const char* message;
    } cases[] = {
        {kBindPhotoButton, 5039, 0, "11&12345678", "通道1不可含有&!"},  // would hide the own number
        {kBindPhotoButton, 5039, 3, "&", "通道4不可含有&!"},
        {kBindQrButton, 5042, 0, "Q2&Q2", "通道1不可含有&!"},           // would hide the repeat
        {kBindQrButton, 5042, 2, "Q3&", "通道3不可含有&!"},
    };
    // Each case puts a valid "22" in channel 2, then the separator into the tested channel. The
    // refusal names the channel one-based, and the count of sent commands must not grow.
    for (const auto& c : cases) {
        lab.press(c.button, 0);
        std::size_t before = SentCommands(lab, 0, c.code).size();
        lab.setText(kChannels[1], "22");
        lab.setText(kChannels[c.channel], c.text);
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{c.message})) << c.text;
        EXPECT_EQ(SentCommands(lab, 0, c.code).size(), before) << c.text;
        closeWith(lab, kCancel);
    }
}

TEST(AttendanceDialogs, OpenInEnglishOnceEnglishIsChosen) {
    SettingsLab lab({Terminal({{"qr_devicenos", "Q1&"}, {"AttendIp", "192.0.2.5"}, {"AttendPort", "9000"}})});
    // Choosing entry 1 of control 1203 switches the texts to English, and the reply must say the
    // change was taken.
    ASSERT_TRUE(lab.select(1203, 1).reply.at("ok"));
    // texts the dialog sets at its opening follow as well as those it was made with
    lab.press(kBindQrButton, 0);
    EXPECT_EQ(lab.caption(), "Bind QR Code");
    EXPECT_EQ(lab.state(kHint).at("text"), "(QR codes must differ; leave an unbound channel empty)");
    EXPECT_EQ(lab.state(kOk).at("text"), "OK");
    EXPECT_EQ(lab.state(kChannels[0]).at("text"), "Q1");  // what the terminal holds is no text of the window's
    closeWith(lab, kCancel);

    // The server dialog follows the choice too, while the address it shows is still the
    // terminal's.
    lab.press(kServerButton, 0, true);
    EXPECT_EQ(lab.caption(), "Attendance Server Address");
    EXPECT_EQ(lab.state(kOwnServer).at("text"), "Use an own server");
    EXPECT_EQ(lab.state(kServerIp).at("text"), "192.0.2.5");
    closeWith(lab, kCancel);

    // back to Chinese: the next dialog opens with its own texts
    lab.select(1203, 0);
    // After switching back, the same dialog shows its Chinese caption and button text again.
    lab.press(kBindQrButton, 0);
    EXPECT_EQ(lab.caption(), "绑定二维码");
    EXPECT_EQ(lab.state(kOk).at("text"), "确定");
    closeWith(lab, kCancel);
}

}  // namespace
