// The window's image and encoding settings end to end: what each control
// sends, and how each reply fills the controls.
#include <gtest/gtest.h>

#include <tuple>

#include "CameraLab.h"

namespace {

using namespace videotest;

// Control identifiers the lab addresses by number; every test below reads or drives a control only
// through one of these.
enum : int {
    kRed = 1078, kGreen = 1082, kBlue = 1084, kRedEdit = 1086, kGreenEdit = 1088,
    kBrightness = 1064, kContrast = 1066, kSaturation = 1068, kHue = 1070, kSharpness = 1109, kExposure = 1073,
    kBrightnessEdit = 1065, kExposureEdit = 1074,
    kDay = 1094, kNight = 1097, kAwbMode = 1080, kManualAwb = 1107, kManualExposure = 1075,
    kResolution = 1061, kVideoMode = 1063, kFrequency = 1092, kChannel = 1072,
    kBitRate = 1117, kFrameRate = 1120, kKeyFrame = 1125, kPsKeyValue = 1141, kAutoRate = 1102, kAudio = 1168,
    kDefaults = 1004,
};

// The slider shows a colour as its 0-255 value scaled to a percentage and rounded to the nearest
// whole number. For example, 129 × 100 / 255 = 50.59 shows 51, while 128 gives 50.20 and shows 50.
TEST(CameraSettings, ReadsFillTheControls) {
    SettingsLab lab({Camera(1)});
    OpenVideo(lab, 0);
    // the opening reads, video parameters first
    auto opening = Names(SentCommands(lab, 0));
    // Both the order and the count are compared, so adding, dropping or reordering any opening
    // read in the window fails this check.
    EXPECT_EQ(opening, (std::vector<std::string>{"getvideoparam", "getpwfreque", "getvideocolparam", "getawbgain",
                                                 "getAutoAwbType", "getNDsen", "getBitRate", "getFrate", "getAutoRate",
                                                 "getaudio", "getPSKeyValue", "getkeyframe"}));
    // what each control shows, as {control, field, value}
    const std::vector<std::tuple<int, const char*, json>> shown = {
        // colour 128 -> 50, 129 -> 51, 255 -> 100, 0 -> 0, 64 -> 25 (25.09)
        {kBrightness, "pos", 50}, {kContrast, "pos", 51}, {kSaturation, "pos", 100}, {kHue, "pos", 0},
        {kSharpness, "pos", 25}, {kBrightnessEdit, "text", "50%"},
        {kExposure, "pos", 3000}, {kExposureEdit, "text", "3000"}, {kManualExposure, "checked", true},
        {kExposure, "enabled", true},
        // gains divided by 100; mode 6 is the last entry; automatic: sliders off, combo on
        {kRed, "pos", 37}, {kGreen, "pos", 11}, {kGreenEdit, "text", "11%"}, {kAwbMode, "selected", 4},
        {kRed, "enabled", false}, {kAwbMode, "enabled", true},
        {kResolution, "selected", 1}, {kVideoMode, "selected", 1}, {kFrequency, "selected", 1},
        {kDay, "pos", 100}, {kNight, "pos", 80}, {kBitRate, "text", "1024"}, {kFrameRate, "text", "25"},
        {kAutoRate, "checked", false}, {kAudio, "checked", true}, {kPsKeyValue, "text", "200"},
        {kKeyFrame, "text", "50"},
    };
    // json's at throws on a missing field, so a control that lacks the field errors out instead of
    // failing as a mismatch. The streamed id and field name the row that failed.
    for (const auto& [id, field, value] : shown) EXPECT_EQ(lab.state(id).at(field), value) << id << " " << field;
    // Every opening read carries the channel as the string "0", not as a number.
    for (const auto& c : SentCommands(lab, 0)) EXPECT_EQ(c.params.at("channel"), "0") << c.name;
}

// Each read is answered with an empty object, so every control shows the value the window falls
// back on when the reply has no field for it.
TEST(CameraSettings, EmptyRepliesShowTheDefaults) {
    json empty = json::object();
    json replies;
    // getpwfreque and getAutoAwbType are left out of the replies because, after an empty
    // getvideoparam reply, the window never sends them.
    for (const char* read : {"getvideoparam", "getvideocolparam", "getawbgain", "getNDsen", "getBitRate", "getFrate",
                             "getAutoRate", "getaudio", "getPSKeyValue", "getkeyframe"})
        replies[read] = empty;
    SettingsLab lab({Camera(1, json::object(), replies)});
    OpenVideo(lab, 0);
    // no frequency or white-balance type is asked after an empty first reply
    EXPECT_EQ(Names(SentCommands(lab, 0)),
              (std::vector<std::string>{"getvideoparam", "getvideocolparam", "getawbgain", "getNDsen", "getBitRate",
                                        "getFrate", "getAutoRate", "getaudio", "getPSKeyValue", "getkeyframe"}));
    EXPECT_EQ(lab.state(kPsKeyValue).at("text"), "250");
    EXPECT_EQ(lab.state(kKeyFrame).at("text"), "128");
    EXPECT_EQ(lab.state(kBrightness).at("pos"), 50);
    // With no reply, exposure defaults to 2500 and its slider stays off. A full reply enabled it
    // at 3000.
    EXPECT_EQ(lab.state(kExposure).at("pos"), 2500);
    EXPECT_FALSE(lab.state(kExposure).at("enabled").get<bool>());
    EXPECT_EQ(lab.state(kRed).at("pos"), 20);
    EXPECT_EQ(lab.state(kDay).at("pos"), 150);
    EXPECT_EQ(lab.state(kNight).at("pos"), 30);
    // The bit-rate box alone is left empty, while the key-frame and PS key value boxes get
    // numbers.
    EXPECT_EQ(lab.state(kBitRate).at("text"), "");
}

TEST(CameraSettings, AModeOutsideTheListForcesAutomaticWhiteBalance) {
    // The camera's channel 0 starts with mode "1", which is not in the combo's list, and with
    // autoawbtype "0", which puts white balance in manual.
    SettingsLab lab({Camera(1, {{"channels", {{"0", {{"mode", "1"}, {"autoawbtype", "0"}}}}}})});
    OpenVideo(lab, 0);
    auto sent = SentCommands(lab, 0);
    // The first three commands are getvideoparam, getpwfreque and getvideocolparam, so the
    // white-balance exchange starts at index 3 and the forced write sits at index 4.
    EXPECT_EQ(Names(std::vector<SentCommand>(sent.begin() + 3, sent.begin() + 6)),
              (std::vector<std::string>{"getawbgain", "setAWBParm", "getAutoAwbType"}));
    EXPECT_EQ(sent[4].params, (Params{{"channel", "0"}, {"AWB", "2"}}));
    // Entry 0 goes with AWB "2", just as entry 4 goes with AWB 6 in the mode test.
    EXPECT_EQ(lab.state(kAwbMode).at("selected"), 0);
    // manual: the gain sliders on, the mode combo off
    EXPECT_TRUE(lab.state(kManualAwb).at("checked").get<bool>());
    EXPECT_TRUE(lab.state(kRed).at("enabled").get<bool>());
    EXPECT_FALSE(lab.state(kAwbMode).at("enabled").get<bool>());
}

// One slider action: moved to pos, which sends nothing, then given event, which sends exactly one
// command. It may be preceded by a silent move of another slider.
struct SlideCase {
    int slider;
    int pos;
    // Either "release" or "step"; both send.
    const char* event;
    int otherSlider;  // set first to otherPos (0: none)
    int otherPos;
    Params sent;      // besides channel
    int shownPos;     // where the slider stands afterwards
};

// White-balance gains go out multiplied by 100 (37 becomes 3700, 100 becomes 10000), yet a red
// gain of 0 goes out as 100 while the slider stays at 0. Colours go out as the percentage itself.
// For day, 100 against night 80 rises to 80 + 60 = 140, and against night 450 the 510 is capped at
// 500. For night, 90 against day 100 drops to 40, and against day 50 the -10 becomes 0.
const SlideCase kSlides[] = {
    {kRed, 0, "release", 0, 0, {{"awbtype", "0"}, {"setvalue", "100"}}, 0},
    {kRed, 37, "step", 0, 0, {{"awbtype", "0"}, {"setvalue", "3700"}}, 37},
    {kBlue, 100, "release", 0, 0, {{"awbtype", "2"}, {"setvalue", "10000"}}, 100},
    {kBrightness, 77, "release", 0, 0, {{"setcolortype", "lightness"}, {"setvalue", "77"}}, 77},
    {kSharpness, 5, "step", 0, 0, {{"setcolortype", "shapness"}, {"setvalue", "5"}}, 5},
    // day below night + 60 moves up to it, capped at 500
    {kDay, 100, "release", kNight, 80, {{"sentype", "0"}, {"setvalue", "140"}}, 140},
    {kDay, 100, "release", kNight, 450, {{"sentype", "0"}, {"setvalue", "500"}}, 500},
    // night above day - 60 moves down to it, not below 0
    {kNight, 90, "release", kDay, 100, {{"sentype", "1"}, {"setvalue", "40"}}, 40},
    {kNight, 90, "step", kDay, 50, {{"sentype", "1"}, {"setvalue", "0"}}, 0},
};

TEST(CameraSettings, SlidersSendOnReleaseAndStepWithTheirRules) {
    // With autoawbtype "0" white balance starts manual, which, as the forced-manual test shows,
    // turns the gain sliders on.
    SettingsLab lab({Camera(1, {{"defaults", {{"autoawbtype", "0"}}}})});
    OpenVideo(lab, 0);
    // All cases share one window, so state carries forward: the journal checks below see the last
    // value each case wrote.
    for (const auto& c : kSlides) {
        SCOPED_TRACE(std::to_string(c.slider) + " at " + std::to_string(c.pos));
        // the other threshold is placed without sending: a drag not yet let go
        if (c.otherSlider) Slide(lab, c.otherSlider, c.otherPos, "move");
        std::size_t before = SentCommands(lab, 0).size();
        Slide(lab, c.slider, c.pos, "move");
        EXPECT_EQ(SentCommands(lab, 0).size(), before) << "a drag sends nothing";
        Slide(lab, c.slider, c.pos, c.event);
        auto sent = SentSince(lab, 0, before);
        // ASSERT leaves the whole test, so a miscount here skips every later case.
        ASSERT_EQ(sent.size(), 1u);
        Params expected = c.sent;
        expected["channel"] = "0";
        EXPECT_EQ(sent[0].params, expected);
        // The slider shows the adjusted value, not the position it was dragged to; for example,
        // day moved to 100 stands at 140.
        EXPECT_EQ(lab.state(c.slider).at("pos"), c.shownPos);
    }
    // the camera holds what was sent last
    json channel0 = CameraJournal(lab, 0).at("channels").at("0");
    // The first red case sent 100, and the second overwrote it with 3700. Likewise, dsen comes
    // from the 500 case and nsen from the last case's 0.
    EXPECT_EQ(channel0.at("awbR"), "3700");
    EXPECT_EQ(channel0.at("awbB"), "10000");
    EXPECT_EQ(channel0.at("dsen"), "500");
    EXPECT_EQ(channel0.at("nsen"), "0");
}

TEST(CameraSettings, WhiteBalanceModeAndManualSwitchResetGainAndReread) {
    SettingsLab lab({Camera(1)});
    OpenVideo(lab, 0);
    std::size_t before = SentCommands(lab, 0).size();
    // The combo change first writes a gain of 1100 for awbtype 1, then the mode, then re-reads the
    // gains and the type.
    lab.select(kAwbMode, 4);  // "Sunny Model"
    auto sent = SentSince(lab, 0, before);
    ASSERT_EQ(Names(sent), (std::vector<std::string>{"setAWBGain", "setAWBParm", "getawbgain", "getAutoAwbType"}));
    EXPECT_EQ(sent[0].params, (Params{{"channel", "0"}, {"awbtype", "1"}, {"setvalue", "1100"}}));
    EXPECT_EQ(sent[1].params, (Params{{"channel", "0"}, {"AWB", "6"}}));
    EXPECT_EQ(lab.state(kAwbMode).at("selected"), 4);

    before = SentCommands(lab, 0).size();
    // Switching to manual sends the type with no gain write, whereas switching back to automatic
    // writes the 1100 gain before the type.
    lab.check(kManualAwb, true);
    sent = SentSince(lab, 0, before);
    ASSERT_EQ(Names(sent), (std::vector<std::string>{"setAutoAwbType", "getawbgain", "getAutoAwbType"}));
    EXPECT_EQ(sent[0].params.at("autoawb"), "0");
    before = SentCommands(lab, 0).size();
    lab.check(kManualAwb, false);
    sent = SentSince(lab, 0, before);
    ASSERT_EQ(Names(sent), (std::vector<std::string>{"setAWBGain", "setAutoAwbType", "getawbgain", "getAutoAwbType"}));
    EXPECT_EQ(sent[0].params.at("setvalue"), "1100");
    EXPECT_EQ(sent[1].params.at("autoawb"), "1");
}

TEST(CameraSettings, CombosAndChecksSendTheirValues) {
    SettingsLab lab({Camera(2)});
    OpenVideo(lab, 0);
    // Switching to channel 1 before counting leaves its reads out of the count and makes every
    // later command carry channel "1".
    lab.select(kChannel, 1);
    std::size_t before = SentCommands(lab, 0).size();
    lab.select(kResolution, 0);
    lab.select(kVideoMode, 3);
    lab.select(kFrequency, 0);
    lab.check(kManualExposure, false);
    lab.check(kAutoRate, true);
    lab.check(kAudio, false);
    auto sent = SentSince(lab, 0, before);
    // Each resolution or video-mode change is followed by a re-read of bit rate and frame rate.
    // The other controls send one command each and read nothing back.
    ASSERT_EQ(Names(sent), (std::vector<std::string>{"setVideoSize", "getBitRate", "getFrate", "setvideoparam", "getBitRate",
                                                     "getFrate", "setpwfreque", "setcolorparm", "setAutoRate", "setaudio"}));
    EXPECT_EQ(sent[0].params, (Params{{"channel", "1"}, {"vsize", "4"}}));
    // setvideoparam also carries the vsize chosen by the resolution change just before it.
    EXPECT_EQ(sent[3].params, (Params{{"channel", "1"}, {"videoMode", "3"}, {"vsize", "4"}}));
    EXPECT_EQ(sent[6].params, (Params{{"channel", "1"}, {"PWFreque", "50"}}));
    // Clearing manual exposure sends opencloseexpouse 0 and turns the exposure slider off.
    EXPECT_EQ(sent[7].params, (Params{{"channel", "1"}, {"setcolortype", "opencloseexpouse"}, {"setvalue", "0"}}));
    EXPECT_EQ(sent[8].params.at("autoRate"), "1");
    EXPECT_EQ(sent[9].params.at("audiomark"), "0");
    EXPECT_FALSE(lab.state(kExposure).at("enabled").get<bool>());
}

// One text typed into an entry box and then entered: whether it is taken, and if so which command
// and key carry it.
struct EntryCase {
    int box;
    const char* text;
    bool accepted;
    const char* command;
    const char* key;
    const char* sent = nullptr;  // the value sent; null: the text as typed
};

// The ranges are 1 to 2000 for bit rate, 30 to 128 for key frame and 1 to 30 for frame rate, with
// both ends accepted. Leading spaces and a plus sign are skipped and anything after the digits is
// dropped, so " +5x" sends 5. Rejected rows leave command and key empty because nothing is sent.
const EntryCase kEntries[] = {
    {kBitRate, "0", false, "", ""},           {kBitRate, "2001", false, "", ""},
    {kBitRate, "2000", true, "setBitRate", "bitRate"}, {kBitRate, " +5x", true, "setBitRate", "bitRate", "5"},
    // the checked number goes out, never what follows it
    {kBitRate, "100&bitRate=99999&channel=1", true, "setBitRate", "bitRate", "100"},
    {kKeyFrame, "  +64", true, "setkeyframe", "keyframe", "64"},
    {kKeyFrame, "29", false, "", ""},         {kKeyFrame, "129", false, "", ""},
    {kKeyFrame, "30", true, "setkeyframe", "keyframe"}, {kKeyFrame, "128", true, "setkeyframe", "keyframe"},
    {kFrameRate, "31", false, "", ""},        {kFrameRate, "-1", false, "", ""},
    {kFrameRate, "1", true, "setFrate", "frate"},
};

TEST(CameraSettings, EntryBoxesSendOnEnterWithinTheirRangesAndEnterNeverCloses) {
    SettingsLab lab({Camera(1)});
    OpenVideo(lab, 0);
    // Indexed by box in the order bit rate, key frame, frame rate, as chosen in the rejection
    // branch below.
    const std::string messages[] = {"Value < 1 or Value > 2000,input again", "Value < 30 or Value > 128,input again",
                                    "Value < 1 or Value > 30,input again"};
    for (const auto& e : kEntries) {
        SCOPED_TRACE(std::to_string(e.box) + " \"" + e.text + "\"");
        lab.setText(e.box, e.text);
        // Counting starts after the text is set, so only what the key press sends is compared.
        std::size_t before = SentCommands(lab, 0).size();
        auto shown = Key(lab, e.box).messages();
        auto sent = SentSince(lab, 0, before);
        if (!e.accepted) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], messages[e.box == kBitRate ? 0 : e.box == kKeyFrame ? 1 : 2]);
            EXPECT_TRUE(sent.empty());
            continue;
        }
        EXPECT_EQ(shown, (Messages{"Set Succ"}));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, e.command);
        // A null sent field means the typed text itself is the expected value.
        EXPECT_EQ(sent[0].params, (Params{{"channel", "0"}, {e.key, e.sent ? e.sent : e.text}}));
    }
    // the hidden switch value goes without a channel
    lab.session().send({{"op", "set_text"}, {"id", kPsKeyValue}, {"text", "300"}, {"force", true}});
    EXPECT_FALSE(Key(lab, kPsKeyValue).reply.at("ok").get<bool>());  // hidden: no user reaches it
    std::size_t before = SentCommands(lab, 0).size();
    lab.session().send({{"op", "key"}, {"id", kPsKeyValue}, {"key", "enter"}, {"force", true}});
    auto sent = SentSince(lab, 0, before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params, (Params{{"pskeyvalue", "300"}}));
    // Enter on a slider or a combo: no message, no command, the window stays
    for (int id : {kBrightness, kAwbMode}) {
        before = SentCommands(lab, 0).size();
        auto r = Key(lab, id);
        EXPECT_TRUE(r.messages().empty());
        EXPECT_TRUE(r.eventsOf("dialog").empty());
        EXPECT_EQ(SentCommands(lab, 0).size(), before);
    }
    // The dialog still open is the video window, so none of the Enter presses above closed it.
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.value("class", ""), "CVideoPlaySdk");
}

// "Set Succ" only when the camera took the value: the exchange completed and
// the reply's result, where it has one, says so.
struct EntryOutcome {
    const char* what;
    // Index of the lab camera whose window is open for this case.
    std::size_t camera;
    int box;
    const char* text;
    // The messages expected, in order. A 500 status adds a POST error message before "Set Fail".
    Messages shown;
};

TEST(CameraSettings, EntryBoxesSaySetSuccOnlyWhenTheCameraTookTheValue) {
    // Camera 0 answers setkeyframe with result 20000 and fails only setFrate with status 500.
    // Camera 1 answers setFrate with an object that has no result and drops the connection only on
    // setBitRate.
    SettingsLab lab({Camera(1, json::object(), {{"setkeyframe", {{"result", "20000"}}}},
                           {{"http_fault", {{"status", 500}, {"only", {"setFrate"}}}}}),
                     Camera(1, json::object(), {{"setFrate", json::object()}},
                           {{"http_fault", {{"close", true}, {"only", {"setBitRate"}}}}})});
    const EntryOutcome cases[] = {
        {"status 500", 0, kFrameRate, "20", {"POST出错，错误码：500", "Set Fail"}},
        {"result other than 10000", 0, kKeyFrame, "64", {"Set Fail"}},
        {"taken", 0, kBitRate, "100", {"Set Succ"}},
        {"connection dropped", 1, kBitRate, "300", {"Set Fail"}},
        {"a reply without result", 1, kFrameRate, "20", {"Set Succ"}},
    };
    // 99 marks that no window is open yet. The cases are grouped by camera, so each camera's
    // window opens once and is closed before the next one opens.
    std::size_t open = 99;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (open != c.camera) {
            if (open != 99) CloseVideo(lab);
            OpenVideo(lab, c.camera);
            open = c.camera;
        }
        lab.setText(c.box, c.text);
        std::size_t before = SentCommands(lab, c.camera).size();
        EXPECT_EQ(Key(lab, c.box).messages(), c.shown);
        // Exactly one command goes out whether the camera takes it or not.
        EXPECT_EQ(SentSince(lab, c.camera, before).size(), 1u);
    }
    CloseVideo(lab);
    // The log holds exactly one entry with this text by the end of the run.
    EXPECT_EQ(LogCount(lab, "ReleasedcaptureSliderExposure Unknow Exception occur!::"), 1);
}

// The window sends a colour as its slider's percentage and reads the camera's
// 0-255 value back: the camera converts, so a set value comes back as set.
TEST(CameraSettings, AColourSetIsReadBackAsSet) {
    SettingsLab lab({Camera(2)});
    OpenVideo(lab, 0);
    // The stored value is the percentage × 255 / 100 rounded, and reading it back inverts that.
    // For example, 1 gives 2.55, stored as 3, read back as 1.18, shown as 1. 50 gives 127.5,
    // stored as 128, shown as 50. 99 gives 252.45, stored as 252, read back as 98.8, shown as 99.
    const std::pair<int, const char*> kSet[] = {{0, "0"}, {1, "3"}, {50, "128"}, {99, "252"}, {100, "255"}};
    for (const auto& [percent, stored] : kSet) {
        SCOPED_TRACE(percent);
        for (int id : {kBrightness, kContrast, kSaturation, kHue, kSharpness}) Slide(lab, id, percent);
        EXPECT_EQ(CameraJournal(lab, 0).at("channels").at("0").at("lightness"), stored);
        // Leaving channel 0 and returning makes the window read its colours from the camera, so
        // the positions checked reflect stored values rather than the sliders' own state.
        lab.select(kChannel, 1);
        lab.select(kChannel, 0);  // the re-read
        for (int id : {kBrightness, kContrast, kSaturation, kHue, kSharpness}) EXPECT_EQ(lab.state(id).at("pos"), percent) << id;
    }
    CloseVideo(lab);
}

TEST(CameraSettings, ResetToDefaultsRunsInTheBusyDialogAndRereads) {
    SettingsLab lab({Camera(1)});
    OpenVideo(lab, 0);
    std::size_t before = SentCommands(lab, 0).size();
    auto r = lab.click(kDefaults);
    auto busy = r.eventsOf("busy");
    // One click yields exactly two busy events.
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(busy[0].at("mode"), 4);
    auto sent = SentSince(lab, 0, before);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0].params, (Params{{"channel", "0"}, {"setcolortype", "setcolordefault"}}));
    EXPECT_EQ(sent[1].name, "getvideocolparam");
    // Thirteen commands in all: the reset, then reads that begin with the colour read.
    EXPECT_EQ(sent.size(), 13u);
    // the exposure box was cleared before the reset; the re-read ticks it again
    EXPECT_TRUE(lab.state(kManualExposure).at("checked").get<bool>());
}

}  // namespace
