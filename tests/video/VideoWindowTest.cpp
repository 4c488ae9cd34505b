// The video window's players, texts and closing, end to end.
#include <gtest/gtest.h>

#include <algorithm>

#include "CameraLab.h"

namespace {

using namespace videotest;

constexpr int kChannelCombo = 1072, kHiddenPlayer = 3123, kFirstPlayer = 3000;

int count(const json& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

struct GridCase {
    int channels;
    int players;                 // visible panels
    std::vector<int> firstRect;  // player 0
    std::vector<int> lastRect;   // the last player
    int started;                 // channels started (and later stopped once)
};

const GridCase kGrids[] = {
    {1, 1, {100, 10, 800, 600}, {100, 10, 800, 600}, 1},
    {3, 4, {100, 10, 420, 250}, {420, 250, 740, 490}, 3},
    {9, 9, {100, 10, 313, 170}, {526, 330, 739, 490}, 9},
    {10, 16, {100, 10, 260, 130}, {580, 370, 740, 490}, 10},
    {17, 16, {100, 10, 260, 130}, {580, 370, 740, 490}, 16},
    // whatever a device claims, the window shows the 16 channels it can
    {2147483647, 16, {100, 10, 260, 130}, {580, 370, 740, 490}, 16},
};

TEST(VideoWindow, GridsStartOnlyExistingChannelsAndCloseStopsEachOnce) {
    std::vector<LabDevice> cameras;
    for (const auto& g : kGrids) cameras.push_back(Camera(g.channels));
    SettingsLab lab(cameras);
    for (std::size_t d = 0; d < std::size(kGrids); ++d) {
        const GridCase& g = kGrids[d];
        SCOPED_TRACE("channels " + std::to_string(g.channels));
        int startsBefore = LogCount(lab, "Start Video SUCC!!"), stopsBefore = LogCount(lab, "StopPlay SUCC!!");
        OpenVideo(lab, d);
        std::vector<std::string> entries;
        for (int c = 0; c < std::min(g.channels, 16); ++c) entries.push_back(std::to_string(c));
        EXPECT_EQ(lab.state(kChannelCombo).at("items"), json(entries));

        json hidden = lab.state(kHiddenPlayer);
        EXPECT_FALSE(hidden.at("visible").get<bool>());
        EXPECT_EQ(hidden.at("channel"), 123);
        ASSERT_EQ(hidden.at("calls"), (json{"subscribe", "share 1"}));
        for (int p = 0; p < 16; ++p) {
            auto reply = lab.session().send({{"op", "state"}, {"id", kFirstPlayer + p}}).reply;
            if (p >= g.players) {
                EXPECT_FALSE(reply.at("ok").get<bool>()) << "player " << p << " should not exist";
                continue;
            }
            json player = reply.at("control");
            EXPECT_TRUE(player.at("visible").get<bool>());
            EXPECT_EQ(player.at("channel"), p);
            const json& calls = player.at("calls");
            bool started = p < g.started;
            EXPECT_EQ(player.at("state"), !started ? "stopped" : p == 0 ? "active" : "playing") << p;
            EXPECT_EQ(count(calls, "start"), started ? 1 : 0) << p;
            EXPECT_EQ(calls.at(0), "subscribe");
            EXPECT_EQ(count(calls, "size 640 480"), g.players == 1 ? 1 : 0);
            if (started) {
                EXPECT_EQ(player.at("address"), lab.ipOf(d));
                EXPECT_EQ(player.at("video_port"), 9886);
            }
            if (p == 0) {
                EXPECT_EQ(player.at("rect"), json(g.firstRect));
            }
            if (p == g.players - 1) {
                EXPECT_EQ(player.at("rect"), json(g.lastRect));
            }
        }
        EXPECT_EQ(LogCount(lab, "Start Video SUCC!!") - startsBefore, g.started);
        EXPECT_EQ(LogCount(lab, "StopPlay SUCC!!") - stopsBefore, 0);
        CloseVideo(lab);
        // every started channel is stopped once, and only those
        EXPECT_EQ(LogCount(lab, "StopPlay SUCC!!") - stopsBefore, g.started);
    }
}

TEST(VideoWindow, PlayersAreToldTheStreamInOrderShareTheHiddenValueAndFollowTheChannel) {
    SettingsLab lab({Camera(4)});
    OpenVideo(lab, 0);
    json player0 = lab.state(kFirstPlayer).at("calls");
    json player3 = lab.state(kFirstPlayer + 3).at("calls");
    ASSERT_EQ(player0.size(), 14u) << player0.dump();
    ASSERT_EQ(player3.size(), 12u) << player3.dump();
    // the value the hidden player handed out is what every visible one was given
    EXPECT_EQ(player0.at(1).get<std::string>().rfind("shared ", 0), 0u);
    EXPECT_EQ(player0.at(1), player3.at(1));
    const json start = {"address \"" + lab.ipOf(0) + "\"", "port 9886", "server \"203.0.113.10\"", "extra_flag 0",
                        "extra_value 500", "identifier \"10000000000001\"", "extra_text \"\"",
                        "serial \"S0000000001\"", "port_text \"9886\"", "start"};
    EXPECT_EQ(json(std::vector<json>(player3.begin() + 2, player3.end())), start);
    EXPECT_EQ(json(std::vector<json>(player0.begin() + 2, player0.begin() + 12)), start);
    // the last active channel (0) is deactivated, the chosen one activated
    EXPECT_EQ(json(std::vector<json>(player0.begin() + 12, player0.end())), (json{"deactivate", "activate"}));

    std::size_t before = SentCommands(lab, 0).size();
    lab.select(kChannelCombo, 2);
    EXPECT_EQ(lab.state(kFirstPlayer).at("calls").back(), "deactivate");
    EXPECT_EQ(lab.state(kFirstPlayer + 2).at("calls").back(), "activate");
    EXPECT_EQ(lab.state(kFirstPlayer + 2).at("state"), "active");
    EXPECT_EQ(lab.state(kFirstPlayer).at("state"), "playing");
    // the channel change re-reads the group for the new channel and sets nothing
    auto reread = SentSince(lab, 0, before);
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"getvideocolparam", "getvideoparam", "getpwfreque", "getawbgain",
                                                       "getAutoAwbType", "getNDsen", "getBitRate", "getFrate",
                                                       "getAutoRate", "getaudio", "getPSKeyValue", "getkeyframe"}));
    for (const auto& c : reread) EXPECT_EQ(c.params.at("channel"), "2") << c.name;

    // Escape leaves as the close box does: the started channels are stopped first
    int stops = LogCount(lab, "StopPlay SUCC!!");
    Key(lab, kChannelCombo, "escape");
    lab.session().openerReply();
    EXPECT_EQ(LogCount(lab, "StopPlay SUCC!!") - stops, 4);
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.value("class", ""), "CVantrelDlg");
}

struct TextCase {
    int id;
    const char* english;
    const char* chinese;
};

const TextCase kTexts[] = {
    {1221, "SD:", "SD卡:"},          {1225, "Rate:", "码率:"},
    {1102, "AutoRate", "码流自适应"}, {1230, "Video Param", "设置视频参数"},
    {1107, "Auto AWB", "手动白平衡参数调节"}, {1075, "Auto Exposure", "手动曝光"},
    {1004, "Reset", "恢复默认值"},    {1128, "U", "上"},
    {1150, "B", "大"},               {1246, "PTZ Hight Controller", "云台控制高级设置"},
    {1165, "Del ALL Preset", "删除所有预置位"},
};

TEST(VideoWindow, TextsFollowTheLanguageAndTheTrackEntriesStayChinese) {
    SettingsLab lab({Camera(1)});
    for (bool chinese : {false, true}) {
        if (chinese) ChooseChinese(lab);
        OpenVideo(lab, 0);
        EXPECT_EQ(lab.caption(), chinese ? "视频浏览" : "Video Scan");
        for (const auto& t : kTexts) EXPECT_EQ(lab.state(t.id).at("text"), chinese ? t.chinese : t.english) << t.id;
        json awb = lab.state(1080).at("items");
        EXPECT_EQ(awb.back(), chinese ? "晴天模式" : "Sunny Model");
        json tracks = lab.state(1158).at("items");
        ASSERT_EQ(tracks.size(), 16u);
        EXPECT_EQ(tracks.front(), "轨道1(1-16)");
        EXPECT_EQ(tracks.back(), "轨道16(241-256)");
        EXPECT_EQ(lab.state(1156).at("items").size(), 255u);
        EXPECT_EQ(lab.state(1138).at("pos"), 40);
        EXPECT_EQ(lab.state(1138).at("range"), (json{0, 63}));
        // the mode combo is matched by the text it shows, in either language
        std::size_t before = SentCommands(lab, 0).size();
        lab.select(1080, 4);
        auto sent = SentSince(lab, 0, before);
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[0].params.at("setvalue"), "1100");
        EXPECT_EQ(sent[1].name, "setAWBParm");
        EXPECT_EQ(sent[1].params.at("AWB"), "6");
        CloseVideo(lab);
    }
}

TEST(VideoWindow, ClosingWhileTheSelfCheckWaitsOnASlowCameraEndsWithThatExchange) {
    // the camera answers a poll after 5 s; the client gives up after its reply
    // time-out, 30 s scaled by 0.02 (600 ms): the window closes mid-poll and
    // waits for that exchange only as long as its time-out
    SettingsLab lab({Camera(1, json::object(), json::object(), {{"http_fault", {{"delay_ms", 5000}, {"only", {"sdcheck"}}}}})});
    OpenVideo(lab, 0);
    ASSERT_EQ(WaitForPolls(lab, 0, 1), 1u);
    auto started = std::chrono::steady_clock::now();
    auto closed = CloseVideo(lab);
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(closed.eventsOf("dialog").empty());
    EXPECT_EQ(closed.eventsOf("dialog").back().at("class"), "CVideoPlaySdk");
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    // the program lives on: the main window answers, and the poll thread is gone
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.value("class", ""), "CVantrelDlg");
    std::size_t polls = SelfCheckPolls(lab, 0).size();
    Wait(lab, 200);
    EXPECT_EQ(SelfCheckPolls(lab, 0).size(), polls);
}

// At real timing, with the camera holding its self-check reply for two
// minutes: closing stops the poll where it waits, so the program answers at once.
TEST(VideoWindow, ClosingMidPollAnswersWithinASecondAtRealTiming) {
    SettingsLab lab({Camera(1, json::object(), json::object(), {{"http_fault", {{"delay_ms", 120000}, {"only", {"sdcheck"}}}}})},
                    1.0);
    OpenVideo(lab, 0);
    ASSERT_EQ(WaitForPolls(lab, 0, 1), 1u);
    Wait(lab, 300);  // the poll waits on the camera
    auto started = std::chrono::steady_clock::now();
    auto closed = CloseVideo(lab);
    ASSERT_FALSE(closed.eventsOf("dialog").empty());
    EXPECT_EQ(lab.session().send({{"op", "dialog"}}).reply.value("class", ""), "CVantrelDlg");
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    EXPECT_EQ(SelfCheckPolls(lab, 0).size(), 1u);
}

}  // namespace
