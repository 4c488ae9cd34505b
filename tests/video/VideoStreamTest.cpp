// Live video end to end: devsim's cameras serve RTSP H.264, devmgr decodes it
// in the video window (through the automation port) and in `devmgr snapshot`.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>

#include "CameraLab.h"
#include "devsim/StreamConfig.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace videotest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The waits of devmgr short, its time-outs long enough for a stream to open on a loaded machine.
constexpr double kWaits = 0.02, kTimeouts = 0.4;  // stream open and loss limits: 2 s

json stream(SettingsLab& lab, int player) { return PlayerStream(lab, player); }

// Polls the players' streams until done holds for every one of them, at most limit.
bool waitForStreams(SettingsLab& lab, int players, Clock::duration limit, const std::function<bool(const json&)>& done) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        bool all = true;
        for (int p = 0; p < players && all; ++p) all = done(stream(lab, p));
        if (all) return true;
        if (Clock::now() > deadline) return false;
        Wait(lab, 50);
    }
}

bool playing(const json& s) { return IsPlaying(s); }
bool failed(const json& s) { return IsFailed(s); }

// The colour most pixels have: the channel's background, whatever is drawn on it.
QRgb backgroundOf(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            QRgb c = image.pixel(x, y);
            // coarse buckets: the encoder moves each component a little
            ++counts[qRgb(qRed(c) / 32 * 32, qGreen(c) / 32 * 32, qBlue(c) / 32 * 32)];
        }
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

bool near(QRgb found, devsim::Rgb expected) {
    auto close = [](int a, int b) { return std::abs(a - b) <= 40; };
    return close(qRed(found), expected.r) && close(qGreen(found), expected.g) && close(qBlue(found), expected.b);
}

testsupport::ProcessResult snapshot(const std::vector<std::string>& args, double timeoutScale = kTimeouts) {
    return Snapshot(args, kWaits, timeoutScale);
}

TEST(VideoStream, SnapshotOfAChannelShowsThatChannelsPicture) {
    SettingsLab lab({StreamingCamera(4, {{"width", 320}, {"height", 240}})});
    testsupport::TempDir dir;
    for (int channel : {0, 1, 3}) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        const std::string out = dir.path() + "/ch" + std::to_string(channel) + ".png";
        auto result = snapshot({lab.ipOf(0), out, "--channel", std::to_string(channel)});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        QImage image(QString::fromStdString(out));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(320, 240));
        const QRgb background = backgroundOf(image);
        EXPECT_TRUE(near(background, devsim::ChannelColour(channel)))
            << std::hex << background << " for channel " << std::dec << channel;
    }
}

struct FailureCase {
    const char* name;
    json rtsp;               // the camera's stream server
    std::string address;     // the stream template, {} for the default
    std::vector<std::string> args;
    double timeoutScale;
    std::string reason;
    Clock::duration atLeast;  // the answer waits this long
};

TEST(VideoStream, SnapshotWithoutVideoSaysWhyAndLeavesNoFile) {
    SettingsLab lab({StreamingCamera(2), StreamingCamera(1, {{"fault", {{"silent", true}}}})});
    const std::string closedPort = "rtsp://{ip}:1/ch{channel}";  // nothing listens on port 1
    // Each answer within 6 s of starting the process, which a loaded machine needs a moment for.
    const FailureCase cases[] = {
        // at the real limits: refused at once, well within the 5 s open limit
        {"nothing listens", {}, closedPort, {lab.ipOf(0)}, 1.0, "connection refused", 0s},
        {"no such channel", {}, {}, {lab.ipOf(0), "--channel", "7"}, kTimeouts, "no such stream", 0s},
        // the open limit, scaled to 2 s, runs out
        {"never answers", {}, {}, {lab.ipOf(1)}, kTimeouts, "no video within 2 s", 2s},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.path() + "/none.png";
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, out);
        if (!c.address.empty()) args.insert(args.end(), {"--stream-url", c.address});
        const auto start = Clock::now();
        auto result = snapshot(args, c.timeoutScale);
        const auto took = Clock::now() - start;
        EXPECT_EQ(result.exitCode, 1);
        const std::string port = c.address.empty() ? "554" : "1";
        const std::string channel = c.args.size() > 1 ? c.args.back() : "0";
        EXPECT_EQ(result.err, "no video from rtsp://" + c.args[0] + ":" + port + "/ch" + channel + ": " + c.reason + "\n");
        EXPECT_LT(took, 6s);
        EXPECT_GE(took, c.atLeast);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// Whether the process has mapped a library whose file name starts with prefix.
bool maps(int pid, const std::string& prefix) {
    for (const auto& name : testsupport::MappedLibraries(pid))
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(VideoStream, PlayersPlayTheirChannelsLoseAStoppedServerAndPlayAgain) {
    SettingsLab lab({StreamingCamera(4, {{"width", 160}, {"height", 120}, {"fps", 15}})}, kWaits, kTimeouts);
    // the automation port loads the decoder only with the first stream, and Qt never
    const int pid = lab.session().pid();
    ASSERT_TRUE(maps(pid, "libcurl")) << "the maps were read";
    EXPECT_FALSE(maps(pid, "libavformat"));
    EXPECT_FALSE(maps(pid, "libavcodec"));
    OpenVideo(lab, 0);
    ASSERT_TRUE(waitForStreams(lab, 4, std::chrono::seconds(10), playing));
    EXPECT_TRUE(maps(pid, "libavformat"));
    EXPECT_TRUE(maps(pid, "devmgr-decoder"));
    EXPECT_FALSE(maps(pid, "libQt"));
    std::vector<std::uint64_t> before;
    for (int p = 0; p < 4; ++p) {
        json s = stream(lab, p);
        EXPECT_EQ(s.at("url"), "rtsp://" + lab.ipOf(0) + ":554/ch" + std::to_string(p));
        EXPECT_EQ(s.at("kind"), "main") << "no sub-stream was given";
        EXPECT_EQ(s.at("width"), 160);
        EXPECT_EQ(s.at("height"), 120);
        EXPECT_EQ(s.at("error"), "");
        before.push_back(s.at("frames").get<std::uint64_t>());
    }
    Wait(lab, 500);
    for (int p = 0; p < 4; ++p) {
        json s = stream(lab, p);
        EXPECT_GT(s.at("frames").get<std::uint64_t>(), before[p] + 3) << p;
        EXPECT_GT(s.at("fps").get<double>(), 5.0) << p;
    }

    // the server stops: every connection dropped, nothing listens
    ASSERT_EQ(::kill(lab.simulator().pid(), SIGUSR1), 0);
    const auto stopped = Clock::now();
    ASSERT_TRUE(waitForStreams(lab, 4, std::chrono::seconds(10), failed));
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(10));
    // between its retries a lost stream never claims to play
    for (int i = 0; i < 5; ++i) {
        for (int p = 0; p < 4; ++p) {
            json s = stream(lab, p);
            EXPECT_NE(s.at("state"), "playing") << p;
            // the dropped connection ends the stream; the retries find nothing listening
            if (s.at("state") == "failed") {
                EXPECT_TRUE(s.at("error") == "stream ended" || s.at("error") == "connection refused") << s.dump();
            }
        }
        Wait(lab, 100);
    }

    ASSERT_EQ(::kill(lab.simulator().pid(), SIGUSR2), 0);
    ASSERT_TRUE(waitForStreams(lab, 4, std::chrono::seconds(10), playing));
    CloseVideo(lab);
}

// The grid plays sub-streams; one channel enlarged plays its main stream alone, and back.
TEST(VideoStream, AnEnlargedChannelPlaysItsMainStreamAloneAndTheGridPlaysSubStreams) {
    // main streams 160x120, sub-streams half that
    SettingsLab lab({StreamingCamera(3, {{"width", 160}, {"height", 120}, {"fps", 15}})}, kWaits, kTimeouts,
                    {"--sub-stream-url", "rtsp://{ip}:554/ch{channel}/sub"});
    const std::string base = "rtsp://" + lab.ipOf(0) + ":554/ch";
    auto& session = lab.session();
    auto panel = [&](int p) { return lab.state(3000 + p); };
    auto onSubStreams = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(waitForStreams(lab, 3, 10s, playing));
        for (int p = 0; p < 3; ++p) {
            json s = stream(lab, p);
            EXPECT_EQ(s.at("kind"), "sub") << p;
            EXPECT_EQ(s.at("url"), base + std::to_string(p) + "/sub") << p;
            EXPECT_EQ(s.at("width"), 80) << p;
            EXPECT_EQ(s.at("height"), 60) << p;
            EXPECT_FALSE(panel(p).at("enlarged")) << p;
            EXPECT_TRUE(panel(p).at("visible")) << p;
        }
        // the fourth place of the 2 x 2 grid, for no channel
        EXPECT_TRUE(panel(3).at("visible"));
        EXPECT_EQ(panel(1).at("rect"), json({420, 10, 740, 250}));
    };
    OpenVideo(lab, 0);
    onSubStreams("opened");

    struct Case {
        const char* name;
        json back;  // the op that returns to the grid
    };
    const Case cases[] = {{"escape", {{"op", "key"}, {"id", 3001}, {"key", "escape"}}},
                          {"double-click", {{"op", "double_click"}, {"id", 3001}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.send({{"op", "double_click"}, {"id", 3001}}).reply.value("ok", false));
        json big = panel(1);
        EXPECT_TRUE(big.at("enlarged"));
        EXPECT_EQ(big.at("rect"), json({100, 10, 740, 490})) << "the whole grid's area";
        EXPECT_EQ(stream(lab, 1).at("kind"), "main");
        EXPECT_EQ(stream(lab, 1).at("url"), base + "1");
        for (int p : {0, 2, 3}) {
            EXPECT_EQ(panel(p).at("state"), "stopped") << p;
            EXPECT_FALSE(panel(p).at("visible")) << p;
            EXPECT_TRUE(stream(lab, p).is_null()) << p;
        }
        // a hidden panel is out of the user's reach
        EXPECT_FALSE(session.send({{"op", "double_click"}, {"id", 3000}}).reply.value("ok", true));
        const auto t0 = Clock::now();
        json main;
        while (!IsPlaying(main = stream(lab, 1)) && Clock::now() - t0 < 10s) Wait(lab, 50);
        ASSERT_TRUE(IsPlaying(main)) << main.dump();
        EXPECT_EQ(main.at("width"), 160);
        EXPECT_EQ(main.at("height"), 120);

        ASSERT_TRUE(session.send(c.back).reply.value("ok", false));
        EXPECT_EQ(session.send({{"op", "dialog"}}).reply.value("class", ""), "CVideoPlaySdk") << "still open";
        onSubStreams("back in the grid");
    }
    // channel 1's main stream was asked for twice, never the others'
    std::map<std::string, int> described;
    for (const auto& e : lab.journal(0, "rtsp")) {
        const std::string what = testsupport::FromHex(e.value("hex", ""));
        if (what.rfind("DESCRIBE ", 0) == 0) ++described[what.substr(9)];
    }
    EXPECT_GE(described["/ch1"], 2);
    EXPECT_EQ(described["/ch0"] + described["/ch2"], 0);
    EXPECT_GE(described["/ch0/sub"], 3) << "opened, then back twice";
    CloseVideo(lab);
}

TEST(VideoStream, ClosingSixteenPlayingChannelsIsQuickAndLetsGoOfEveryConnection) {
    // 17 channels: the window plays channels 0 to 15
    // sixteen encoders and decoders at once are slow under the sanitizers: the real open limit
    SettingsLab lab({StreamingCamera(17, {{"width", 96}, {"height", 64}, {"fps", 10}})}, kWaits, 1.0);
    OpenVideo(lab, 0);
    const bool allPlay = waitForStreams(lab, 16, std::chrono::seconds(60), playing);
    for (int p = 0; p < 16 && !allPlay; ++p) ADD_FAILURE() << p << " " << stream(lab, p).dump();
    ASSERT_TRUE(allPlay);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(stream(lab, p).at("url"), "rtsp://" + lab.ipOf(0) + ":554/ch" + std::to_string(p));

    const auto start = Clock::now();
    auto closed = CloseVideo(lab);
    const auto took = Clock::now() - start;
    EXPECT_TRUE(closed.reply.value("ok", false)) << closed.reply.dump();
    EXPECT_LT(took, std::chrono::seconds(1));

    // the server sees each connection it opened closed
    auto counts = [&] {
        std::map<std::string, int> opened, ended;
        for (const auto& e : lab.journal(0, "rtsp")) {
            const std::string what = testsupport::FromHex(e.value("hex", ""));
            if (what == "open") ++opened[e.value("from", "")];
            if (what == "close") ++ended[e.value("from", "")];
        }
        return std::make_pair(opened, ended);
    };
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    auto [opened, ended] = counts();
    while (opened != ended && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::tie(opened, ended) = counts();
    }
    EXPECT_GE(opened.size(), 16u);
    EXPECT_EQ(opened, ended);
}

}  // namespace
