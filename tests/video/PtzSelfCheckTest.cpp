// PTZ buttons held down, presets, and the self-check status column, end to end.
#include <gtest/gtest.h>

#include "CameraLab.h"

namespace {

using namespace videotest;

// Control identifiers for the PTZ buttons, speed slider, preset and track combos, and the four
// self-check status boxes.
enum : int {
    kUp = 1128, kIrisOpen = 1150, kSpeed = 1138, kPresetCombo = 1156, kTrackCombo = 1158,
    kCruise = 1160, kAddPreset = 1164, kDeleteAll = 1165,
    kSd = 1110, kReset = 1112, kAlarm1 = 1103, kAlarm2 = 1114,
};

// The three parameters every setptzparam carries; there is no channel parameter.
Params ptz(const char* type, const char* subtype, const char* speed) {
    return {{"ptztype", type}, {"ptzsubtype", subtype}, {"ptzspeed", speed}};
}

TEST(Ptz, HeldButtonsMoveAndStopAndPresetsCarryTheirValues) {
    SettingsLab lab({Camera(1)});
    OpenVideo(lab, 0);
    std::size_t before = SentCommands(lab, 0).size();
    Mouse(lab, kIrisOpen, "down");  // at the initial speed
    Mouse(lab, kIrisOpen, "up");
    // A speed of 0 goes out as "1" with the next move.
    Slide(lab, kSpeed, 0, "move");
    Mouse(lab, kUp, "down");
    Mouse(lab, kUp, "up");
    lab.select(kTrackCombo, 2);
    lab.click(kCruise);
    // Preset entry 16 goes out and is stored as preset "17".
    lab.select(kPresetCombo, 16);
    lab.click(kAddPreset);
    EXPECT_EQ(CameraJournal(lab, 0).at("presets"), (json{"17"}));
    lab.click(kDeleteAll);
    EXPECT_EQ(CameraJournal(lab, 0).at("presets"), json::array());
    lab.click(kUp);  // a click alone is no press: nothing moves
    auto sent = SentSince(lab, 0, before);
    std::vector<Params> expected = {ptz("5", "1", "40"), ptz("7", "0", "0"), ptz("7", "1", "1"), ptz("7", "0", "0"),
                                    ptz("8", "4", "3"),  ptz("8", "1", "17"), ptz("8", "5", "17")};
    // Seven commands in all, so the speed slide and both combo selections sent nothing themselves.
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].name, "setptzparam");
        EXPECT_EQ(sent[i].params, expected[i]) << i;  // no channel
    }
}

// One self-check reply, the language the window shows it in, and the expected texts of the four
// boxes.
struct StatusCase {
    json reply;
    bool chinese;
    std::vector<std::string> boxes;  // SD, reset, alarm 1, alarm 2
};

// sdstatus yes and no show Insert and No Insert. For resetbtnstatus and each alarm key, yes shows
// DOWN and no shows UP. Any other value, or null, shows the not-supported text, which for the
// reset box is the Chinese text even in English.
TEST(SelfCheck, BoxesShowTheCameraStatusInBothLanguages) {
    const StatusCase cases[] = {
        {{{"sdstatus", "yes"}, {"resetbtnstatus", "no"}, {"AlarmKey1", "yes"}, {"AlarmKey2", "other"}},
         false, {"Insert", "UP", "DOWN", "No Support"}},
        {{{"sdstatus", "no"}, {"resetbtnstatus", "yes"}, {"AlarmKey1", "no"}, {"AlarmKey2", nullptr}}, false, {"No Insert", "DOWN", "UP", "No Support"}},
        {{{"sdstatus", "x"}, {"resetbtnstatus", nullptr}, {"AlarmKey1", nullptr}, {"AlarmKey2", nullptr}}, false, {"No Support", "版本不支持", "No Support", "No Support"}},
        {{{"sdstatus", "yes"}, {"resetbtnstatus", "no"}, {"AlarmKey1", "yes"}, {"AlarmKey2", "other"}},
         true, {"已插入", "UP", "DOWN", "版本不支持"}},
        {{{"sdstatus", "no"}, {"resetbtnstatus", "maybe"}, {"AlarmKey1", nullptr}, {"AlarmKey2", nullptr}}, true, {"未插入", "版本不支持", "版本不支持", "版本不支持"}},
    };
    std::vector<LabDevice> cameras;
    // One camera per case, so each window polls its own fixed reply.
    for (const auto& c : cases) cameras.push_back(Camera(1, {{"sdcheck", c.reply}}));
    SettingsLab lab(cameras);
    bool chinese = false;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].reply.dump() + (cases[i].chinese ? " zh" : " en"));
        // The language is switched once and never back, so the Chinese cases must come after the
        // English ones.
        if (cases[i].chinese && !chinese) ChooseChinese(lab), chinese = true;
        OpenVideo(lab, i);
        EXPECT_GE(WaitForPolls(lab, i, 2), 2u) << "the thread keeps polling";
        std::vector<std::string> shown;
        for (int box : {kSd, kReset, kAlarm1, kAlarm2}) shown.push_back(lab.state(box).at("text"));
        EXPECT_EQ(shown, cases[i].boxes);
        CloseVideo(lab);
    }
}

// Status 500 on sdcheck: exactly two polls, one pause apart, then polling stops.
TEST(SelfCheck, StopsAfterTheSecondFailedPollOnePauseAfterTheFirst) {
    // scale 0.2: the 300 ms pause is 60 ms
    SettingsLab lab({Camera(1, json::object(), json::object(), {{"http_fault", {{"status", 500}, {"only", {"sdcheck"}}}}})}, 0.2);
    OpenVideo(lab, 0);
    WaitForPolls(lab, 0, 2);
    Wait(lab, 300);  // five pauses: a third poll would come in them
    auto polls = SelfCheckPolls(lab, 0);
    ASSERT_EQ(polls.size(), 2u);
    // Poll times are in microseconds, so dividing by 1000 gives milliseconds.
    long long gapMs = (polls[1] - polls[0]) / 1000;
    EXPECT_GE(gapMs, 60);
    EXPECT_LT(gapMs, 60 + 500);
    for (int box : {kSd, kAlarm1, kAlarm2}) EXPECT_EQ(lab.state(box).at("text"), "No Support");
    // After the failures the reset box shows the Chinese not-supported text, while the other three
    // show "No Support".
    EXPECT_EQ(lab.state(kReset).at("text"), "版本不支持");
    CloseVideo(lab);
}

TEST(SelfCheck, AnUnreachableCameraShowsNoStaleStatusAndIsLoggedOnceEachWay) {
    // polls 3 to 12 are cut off, the camera answers before and after; at real
    // timing (300 ms between polls) the four boxes are read well within one pause
    SettingsLab lab({Camera(1, json::object(), json::object(),
                            {{"http_fault", {{"close", true}, {"only", {"sdcheck"}}, {"after", 2}, {"times", 10}}}})},
                    1.0);
    const std::vector<std::string> answered = {"Insert", "UP", "UP", "DOWN"};
    auto boxes = [&] {
        std::vector<std::string> shown;
        for (int box : {kSd, kReset, kAlarm1, kAlarm2}) shown.push_back(lab.state(box).at("text"));
        return shown;
    };
    const std::string failed = "连接失败:与设备连接可能出现问题，请检查下，并重新检测";
    OpenVideo(lab, 0);
    WaitForPolls(lab, 0, 2);
    EXPECT_EQ(boxes(), answered);
    // failing: the boxes show what they showed before any answer
    EXPECT_GE(WaitForPolls(lab, 0, 6), 6u);
    EXPECT_EQ(boxes(), std::vector<std::string>(4, "版本不支持"));
    EXPECT_EQ(LogCount(lab, failed), 1);
    // answered again: current values, one entry for the recovery
    EXPECT_GE(WaitForPolls(lab, 0, 14), 14u);
    EXPECT_EQ(boxes(), answered);
    EXPECT_EQ(LogCount(lab, failed), 1);
    EXPECT_EQ(LogCount(lab, "连接恢复"), 1);
    CloseVideo(lab);
}

}  // namespace
