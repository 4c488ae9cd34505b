// The class and speaker dialogs end to end against simulated terminals.
#include <gtest/gtest.h>

#include "TerminalLab.h"

namespace {

using namespace attendancetest;
using Params = std::map<std::string, std::string>;

// Some ids are shared because they belong to different dialogs. kBind and kSet are both 1, and
// kSpeakers and kRelated are both 1299. The class-id, class-name and speakers edits sit in the
// "设置" edit dialog, and the rest in the speaker dialog.
enum : int {
    kSpeakerButton = 1264, kBind = 1, kCancel = 2,
    kClasses = 1274, kRelated = 1299, kSpeaker = 1300, kVolume = 1301, kVolumeValue = 1302,
    kBand = 1309, kBandValue = 1310, kTestSpeaker = 1311, kTest = 1313,
    kClassId = 1297, kClassName = 1298, kSpeakers = 1299, kSet = 1,
    kClassCode = 5040,
};

// Two classes with their speaker lists. "1&7" is the test switch followed by the test speaker, 9
// is the band, and volumes are keyed by speaker number as text.
const json kClassesState = {{"classids", "11&12"}, {"classnames", "一班&二班"}, {"audionos", "1,2&2,3"},
                            {"audiotests", "1&7"},  {"audiofreqs", "9"},       {"volumes", {{"0", "4"}, {"2", "8"}}}};

// Sends a slider event. "move" only updates the shown value, while "release" and "step" send it to
// the terminal.
testsupport::OpResult slider(SettingsLab& lab, int id, int pos, const char* event) {
    return lab.session().send({{"op", "slider"}, {"id", id}, {"pos", pos}, {"event", event}});
}

// Dialog 166 has no cancel button, only its close box.
void closeBox(SettingsLab& lab) { lab.session().send({{"op", "close"}}); }

// Binds speaker 7 to the first class of a terminal that does not take it: the
// edit stays open with its messages, and once cancelled the row is as it was.
void expectFailedBindingLeavesTheRow(SettingsLab& lab, const Messages& messages) {
    // Bind opens the edit dialog, so it goes through sendOpening. Column 3 of the row holds its
    // speaker list.
    lab.session().send({{"op", "select_rows"}, {"id", kClasses}, {"rows", {0}}});
    lab.session().sendOpening({{"op", "click"}, {"id", kBind}});
    lab.setText(kSpeakers, "7");
    EXPECT_EQ(lab.click(kSet).messages(), messages);
    EXPECT_EQ(lab.caption(), "设置");
    lab.click(kCancel);
    lab.session().openerReply();
    EXPECT_EQ(lab.state(kClasses).at("rows")[0][3], "1,2");
}

// Reads the parameters of the last class-dialog command (code 5040) sent to terminal 0.
Params lastClassCommand(const SettingsLab& lab) { return SentCommands(lab, 0, kClassCode).back().params; }

TEST(ClassSpeakerDialog, ShowsClassesRelatedClassesAndSendsEachChangeAtOnce) {
    SettingsLab lab({Terminal(kClassesState)});
    lab.press(kSpeakerButton, 0);
    EXPECT_EQ(lab.caption(), "绑定音箱号和设置频段通道");
    auto list = lab.state(kClasses);
    // A width of 0 hides the class-id column while keeping its values in the rows.
    EXPECT_EQ(list.at("columns"), (json{{{"header", "序列"}, {"width", 40}},
                                        {{"header", "班级ID"}, {"width", 0}},
                                        {{"header", "班级名称"}, {"width", 200}},
                                        {{"header", "绑定音箱号"}, {"width", 200}}}));
    EXPECT_EQ(list.at("rows"), (json{{"1", "11", "一班", "1,2"}, {"2", "12", "二班", "2,3"}}));
    // The speaker list holds 255 entries and the test-speaker list 256. The test speaker's
    // selection 7 matches the loaded "7", and elsewhere index 0 is speaker 0.
    EXPECT_EQ(lab.state(kSpeaker).at("items").size(), 255u);
    EXPECT_EQ(lab.state(kTestSpeaker).at("items").size(), 256u);
    EXPECT_EQ(lab.state(kTestSpeaker).at("selected"), 7);
    auto test = lab.state(kTest);
    EXPECT_TRUE(test.at("checked"));
    EXPECT_TRUE(test.at("push_like"));
    EXPECT_EQ(lab.state(kVolume).at("range"), (json{0, 10}));
    EXPECT_EQ(lab.state(kVolume).at("pos"), 4);
    EXPECT_EQ(lab.state(kVolumeValue).at("text"), "4");
    EXPECT_EQ(lab.state(kBand).at("range"), (json{0, 15}));
    EXPECT_EQ(lab.state(kBandValue).at("text"), "9");
    EXPECT_TRUE(lab.state(kRelated).at("multi_line"));
    EXPECT_TRUE(lab.state(kRelated).at("read_only"));
    std::size_t sentAtOpening = SentCommands(lab, 0, kClassCode).size();

    // Choosing speaker 2 lists every class whose speaker list holds 2, each followed by two
    // spaces. It also sends a handtype 3 query, whose answer sets the volume to the stored 8.
    EXPECT_TRUE(lab.select(kSpeaker, 2).messages().empty());
    EXPECT_EQ(lab.state(kRelated).at("text"), "一班  二班  ");
    EXPECT_EQ(lastClassCommand(lab), (Params{{"handtype", "3"}, {"volaudiono", "2"}}));
    EXPECT_EQ(lab.state(kVolume).at("pos"), 8);
    EXPECT_EQ(lab.state(kVolumeValue).at("text"), "8");
    lab.select(kSpeaker, 12);
    EXPECT_EQ(lab.state(kRelated).at("text"), "");

    // dragging shows the value and sends nothing; letting go sends it
    std::size_t before = SentCommands(lab, 0, kClassCode).size();
    slider(lab, kVolume, 3, "move");
    EXPECT_EQ(lab.state(kVolumeValue).at("text"), "3");
    EXPECT_EQ(SentCommands(lab, 0, kClassCode).size(), before);
    EXPECT_TRUE(slider(lab, kVolume, 3, "release").messages().empty());
    EXPECT_EQ(lastClassCommand(lab), (Params{{"handtype", "2"}, {"volaudiono", "12"}, {"volume", "3"}}));
    // "step" sends at once, like "release", and the terminal stores the volume under speaker 12.
    slider(lab, kVolume, 4, "step");
    EXPECT_EQ(lastClassCommand(lab).at("volume"), "4");
    EXPECT_EQ(TerminalState(lab, 0).at("volumes").at("12"), "4");

    slider(lab, kBand, 12, "move");
    EXPECT_EQ(lab.state(kBandValue).at("text"), "12");
    slider(lab, kBand, 12, "release");
    // A band change carries only handtype 4 and the band.
    EXPECT_EQ(lastClassCommand(lab), (Params{{"audiofreq", "12"}, {"handtype", "4"}}));

    lab.select(kTestSpeaker, 5);
    lab.check(kTest, false);
    EXPECT_EQ(lastClassCommand(lab), (Params{{"audiotestsw", "0"}, {"handtype", "5"}, {"volaudiono", "5"}}));
    // The six writes are two speaker choices, the volume release, the step, the band release and
    // the switch. Choosing the test speaker alone sends nothing.
    EXPECT_EQ(SentCommands(lab, 0, kClassCode).size(), sentAtOpening + 6);
    closeBox(lab);
    lab.session().openerReply();

    // what was sent is what the next opening shows
    lab.press(kSpeakerButton, 0);
    EXPECT_EQ(lab.state(kBand).at("pos"), 12);
    EXPECT_FALSE(lab.state(kTest).at("checked"));
    EXPECT_EQ(lab.state(kTestSpeaker).at("selected"), 5);
    closeBox(lab);
    lab.session().openerReply();
}

TEST(ClassSpeakerDialog, SpeakerListsCheckedTheRowFollowsOnlyASuccessfulChange) {
    // Terminal 1 answers the "5040:1" entry with result 0, which the binding shows as a failed
    // setting.
    SettingsLab lab({Terminal(kClassesState), Terminal(kClassesState, {{"5040:1", {{"result", "0"}}}})});
    lab.press(kSpeakerButton, 0);
    // Bind with no row selected only shows a hint; no edit dialog opens.
    EXPECT_EQ(lab.click(kBind).messages(), (Messages{"请在类表中单击选择要配置的班级"}));
    lab.session().send({{"op", "select_rows"}, {"id", kClasses}, {"rows", {1}}});
    lab.session().sendOpening({{"op", "click"}, {"id", kBind}});
    EXPECT_EQ(lab.caption(), "设置");
    EXPECT_EQ(lab.state(kClassId).at("text"), "12");
    EXPECT_EQ(lab.state(kClassName).at("text"), "二班");
    EXPECT_EQ(lab.state(kSpeakers).at("text"), "2,3");
    struct Case {
        const char* typed;
        const char* message;
    } refused[] = {
        {"1,2,", "音箱号格式输入有误，请重新输入"},
        {"1,,2", "第2个音箱为空，请重新输入"},
        {"1,a", "音箱号输入有误，请重新输入"},
        {"300", "第1个音箱号超过255，请重新输入"},
        {"1,2,3,4,5,6,7,8,9", "每个班级最大可配置8个音箱"},
        {"1,2,1", "出现音箱号重复，请重新输入"},
        {"", "音箱号不能为空，请重新输入"},
    };
    // The edit dialog refuses with the same texts as SpeakerListRefusal, and none of these
    // refusals sends a command.
    std::size_t sent = SentCommands(lab, 0, kClassCode).size();
    for (const auto& c : refused) {
        lab.setText(kSpeakers, c.typed);
        EXPECT_EQ(lab.click(kSet).messages(), (Messages{c.message})) << c.typed;
    }
    EXPECT_EQ(SentCommands(lab, 0, kClassCode).size(), sent);
    lab.setText(kSpeakers, "1,01");
    EXPECT_EQ(lab.click(kSet).messages(), (Messages{"设置成功!"}));
    lab.session().openerReply();
    EXPECT_EQ(lastClassCommand(lab), (Params{{"audiono", "1,01"}, {"classid", "12"}, {"handtype", "1"}}));
    // After success the row takes the new list as typed and keeps its selection.
    EXPECT_EQ(lab.state(kClasses).at("rows")[1][3], "1,01");
    EXPECT_EQ(lab.state(kClasses).at("selected_rows"), (json{1}));

    // 255 first, eight speakers: accepted
    lab.session().send({{"op", "select_rows"}, {"id", kClasses}, {"rows", {0, 1}}});
    lab.session().sendOpening({{"op", "click"}, {"id", kBind}});
    EXPECT_EQ(lab.state(kClassId).at("text"), "11");
    lab.setText(kSpeakers, "255,1,2,3,4,5,6,7");
    EXPECT_EQ(lab.click(kSet).messages(), (Messages{"设置成功!"}));
    lab.session().openerReply();
    EXPECT_EQ(lab.state(kClasses).at("selected_rows"), (json{0}));
    // The stored list keeps the class order, joining each class's speaker list with "&".
    EXPECT_EQ(TerminalState(lab, 0).at("audionos"), "255,1,2,3,4,5,6,7&1,01");

    // cancelled: the row stays
    lab.session().sendOpening({{"op", "click"}, {"id", kBind}});
    lab.setText(kSpeakers, "9");
    lab.click(kCancel);
    lab.session().openerReply();
    EXPECT_EQ(lab.state(kClasses).at("rows")[0][3], "255,1,2,3,4,5,6,7");
    closeBox(lab);
    lab.session().openerReply();

    // refused by the device, then cancelled: the row stays too
    lab.press(kSpeakerButton, 1);
    expectFailedBindingLeavesTheRow(lab, {"设置失败!"});
    closeBox(lab);
    lab.session().openerReply();
}

TEST(ClassSpeakerDialog, MissingValuesDisableTheirControlsShortListsLeaveCellsEmpty) {
    // Terminal 0 has short name and speaker lists, an empty test and band entry, and volume 99.
    // Terminal 1 has one test entry and volume "x". Terminal 2 is silent on 5040 from the start,
    // and terminal 3 only after the opening.
    SettingsLab lab({Terminal({{"classids", "11&12&13"}, {"classnames", "一班"}, {"audionos", "&4"},
                               {"audiotests", ""}, {"audiofreqs", ""}, {"volumes", {{"0", "99"}}}}),
                     Terminal({{"classids", "11"}, {"audiotests", "1"}, {"volumes", {{"0", "x"}}}}),
                     Terminal(kClassesState, {}, {{"tcp_fault", {{"close", true}, {"codes", {kClassCode}}}}}),
                     Terminal(kClassesState, {}, {{"tcp_fault", {{"close", true}, {"codes", {kClassCode}}, {"after", 1}}}})});
    lab.press(kSpeakerButton, 0);
    // Cells past the end of a short list are left empty rather than shifted.
    EXPECT_EQ(lab.state(kClasses).at("rows"), (json{{"1", "11", "一班", ""}, {"2", "12", "", "4"}, {"3", "13", "", ""}}));
    EXPECT_FALSE(lab.state(kTest).at("enabled"));
    EXPECT_FALSE(lab.state(kTestSpeaker).at("enabled"));
    EXPECT_FALSE(lab.state(kBand).at("enabled"));
    EXPECT_FALSE(lab.state(kBandValue).at("enabled"));
    EXPECT_EQ(lab.state(kVolume).at("pos"), 10);  // 99 kept within the slider
    EXPECT_EQ(lab.state(kVolumeValue).at("text"), "10");
    // With the band disabled, a band release is refused by the lab.
    EXPECT_FALSE(slider(lab, kBand, 3, "release").reply.at("ok"));
    closeBox(lab);
    lab.session().openerReply();

    // a test value of one entry: the switch from it, speaker 0
    lab.press(kSpeakerButton, 1);
    EXPECT_TRUE(lab.state(kTest).at("checked"));
    // With one test entry, the switch is on and speaker 0 is chosen. The unreadable volume "x"
    // shows as 0.
    EXPECT_EQ(lab.state(kTestSpeaker).at("selected"), 0);
    EXPECT_EQ(lab.state(kVolume).at("pos"), 0);
    closeBox(lab);
    lab.session().openerReply();

    // silence: an empty list, and a speaker choice changes nothing
    EXPECT_EQ(lab.press(kSpeakerButton, 2).messages(), (Messages{"版本不支持"}));
    EXPECT_TRUE(lab.state(kClasses).at("rows").empty());
    // With no answer, a speaker choice shows the transport's text and the volume stays at 0.
    EXPECT_EQ(lab.select(kSpeaker, 3).messages(), (Messages{"版本不支持"}));
    EXPECT_EQ(lab.state(kVolume).at("pos"), 0);
    closeBox(lab);
    lab.session().openerReply();

    // answered at opening, silent afterwards: the volume stays, a binding stays open and the row as it was
    lab.press(kSpeakerButton, 3);
    // The related classes still update, since they come from the list loaded at opening, but the
    // volume keeps its earlier 4.
    EXPECT_EQ(lab.select(kSpeaker, 2).messages(), (Messages{"版本不支持"}));
    EXPECT_EQ(lab.state(kRelated).at("text"), "一班  二班  ");
    EXPECT_EQ(lab.state(kVolume).at("pos"), 4);
    EXPECT_EQ(slider(lab, kVolume, 6, "release").messages(), (Messages{"版本不支持"}));
    expectFailedBindingLeavesTheRow(lab, {"版本不支持", "设置失败!"});
    closeBox(lab);
    lab.session().openerReply();
}

}  // namespace
