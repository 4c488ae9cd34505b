// Cameras that differ and streams that must not be trusted, end to end through
// devmgr: key frames 10 s apart, a server that offers only UDP, a camera
// password in the template, a template naming a local file, a picture too
// large to decode, and the memory a closed window gives back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "CameraLab.h"
#include "support/MjpegServer.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using namespace videotest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// devmgr's waits short; its stream limits real (open 5 s, first picture 12 s) where a test needs
// them, else scaled to 2 s and 4.8 s
constexpr double kWaits = 0.02, kRealTimeouts = 1.0, kTimeouts = 0.4;

json stream(SettingsLab& lab, int player) { return PlayerStream(lab, player); }
bool playing(const json& s) { return IsPlaying(s); }
testsupport::ProcessResult snapshot(const std::vector<std::string>& args, double timeoutScale = kTimeouts) {
    return Snapshot(args, kWaits, timeoutScale);
}

// A field of /proc/PID/status in kB.
long statusKb(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}
long residentKb(int pid) { return statusKb(pid, "VmRSS"); }

// The user's settings file for the devmgr processes this test starts.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& text) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
        std::filesystem::create_directories(m_dir.path() + "/devmgr");
        std::ofstream(m_dir.path() + "/devmgr/devmgr.ini") << text;
        ::setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
    }
    ~SettingsFile() {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    testsupport::TempDir m_dir;
    std::optional<std::string> m_old;
};

// When the camera's first connection opened, by its journal, on the test's clock (both are the
// system's monotonic clock).
Clock::time_point openedAt(const SettingsLab& lab, std::size_t camera) {
    for (const auto& e : lab.journal(camera, "rtsp"))
        if (testsupport::FromHex(e.value("hex", "")) == "open")
            return Clock::time_point(std::chrono::microseconds(e.at("t_us").get<long long>()));
    return Clock::time_point::max();
}

TEST(CameraVariety, KeyFramesTenSecondsApartPlayWithinElevenSecondsInTheWindowAndInASnapshot) {
    // each client's first key frame comes ten seconds after it asked for the stream: camera 0
    // for the window, camera 1 for the snapshot
    const json rtsp = {{"key_frame_seconds", 10}, {"fps", 10}, {"width", 160}, {"height", 120}};
    SettingsLab lab({StreamingCamera(1, rtsp), StreamingCamera(1, rtsp)}, kWaits, kRealTimeouts);
    testsupport::TempDir dir;
    const std::string out = dir.file("ch0.png");
    // the snapshot and the window side by side: one key-frame cycle for both
    auto shot = std::async(std::launch::async, [&] {
        auto result = snapshot({lab.ipOf(1), out}, kRealTimeouts);
        return std::make_pair(result, Clock::now());
    });
    const auto start = Clock::now();
    OpenVideo(lab, 0);
    bool sawFailure = false;
    Clock::time_point windowPlays{};
    while (Clock::now() - start < 14s) {
        const json s = stream(lab, 0);
        sawFailure = sawFailure || (!s.is_null() && s.at("state") == "failed");
        if (playing(s)) {
            windowPlays = Clock::now();
            break;
        }
        Wait(lab, 100);
    }
    EXPECT_FALSE(sawFailure) << stream(lab, 0).dump();
    ASSERT_TRUE(playing(stream(lab, 0))) << stream(lab, 0).dump();
    // counted from the client's connection: program start-up is not the stream's time
    EXPECT_LT(windowPlays - openedAt(lab, 0), 11s);
    std::printf("the window played %.2f s after connecting\n",
                std::chrono::duration<double>(windowPlays - openedAt(lab, 0)).count());
    CloseVideo(lab);

    const auto [result, snapshotEnded] = shot.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_LT(snapshotEnded - openedAt(lab, 1), 11s);
    std::printf("the snapshot was written %.2f s after connecting\n",
                std::chrono::duration<double>(snapshotEnded - openedAt(lab, 1)).count());
}

TEST(CameraVariety, AServerOfferingOnlyUdpPlaysAndAForcedTcpGetsTheServersReason) {
    SettingsLab lab({StreamingCamera(1, {{"udp_only", true}, {"width", 160}, {"height", 120}})});
    testsupport::TempDir dir;
    struct Case {
        std::string urlTemplate;  // empty: the default
        int exitCode;
        std::string err;
    };
    const std::string ip = lab.ipOf(0);
    const Case cases[] = {
        {"", 0, ""},
        {"rtsp://{ip}:554/ch{channel}?transport=udp", 0, ""},
        {"rtsp://{ip}:554/ch{channel}?transport=tcp", 1,
         "no video from rtsp://" + ip + ":554/ch0?transport=tcp: the server refused the stream (461 Unsupported transport)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urlTemplate);
        const std::string out = dir.file("udp.png");
        std::filesystem::remove(out);
        std::vector<std::string> args = {ip, out};
        if (!c.urlTemplate.empty()) args.insert(args.end(), {"--stream-url", c.urlTemplate});
        auto result = snapshot(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(result.out, "saved " + out + " (160x120)\n");
        } else {
            EXPECT_EQ(result.err, c.err);
        }
    }
}

TEST(CameraVariety, APasswordInTheTemplateIsNeverShownNorReportedNorLogged) {
    // nothing listens on port 1: every panel fails, showing the address it tried
    SettingsFile settings("[video]\nstream_url=rtsp://admin:s3cret@{ip}:1/ch{channel}\n");
    SettingsLab lab({StreamingCamera(2, {{"width", 96}, {"height", 64}})}, kWaits, kTimeouts);
    const std::string ip = lab.ipOf(0);

    auto result = snapshot({ip, lab.session().dir().file("none.png"), "--channel", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "no video from rtsp://admin:***@" + ip + ":1/ch1: connection refused\n");

    OpenVideo(lab, 0);
    json failed;
    for (int i = 0; i < 100 && (failed.is_null() || failed.at("state") != "failed"); ++i) {
        Wait(lab, 50);
        failed = stream(lab, 1);
    }
    EXPECT_EQ(failed.at("url"), "rtsp://admin:***@" + ip + ":1/ch1");
    EXPECT_EQ(failed.at("error"), "connection refused");
    for (int p = 0; p < 2; ++p) EXPECT_EQ(PlayerStream(lab, p).dump().find("s3cret"), std::string::npos);
    CloseVideo(lab);
    EXPECT_EQ(LogCount(lab, "s3cret"), 0);
}

TEST(CameraVariety, ATemplateNamingALocalFileIsRefused) {
    testsupport::TempDir dir;
    // a picture devmgr could decode if it opened files
    const std::string clip = dir.file("clip.mjpg");
    const auto picture = testsupport::GreyJpeg(16, 16);
    std::ofstream(clip, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()), picture.size());
    const std::pair<std::string, std::string> cases[] = {{clip, clip}, {"{ip}", "127.0.0.1"}};
    for (const auto& [urlTemplate, shown] : cases) {
        SCOPED_TRACE(urlTemplate);
        const std::string out = dir.file("out.png");
        auto result = snapshot({"127.0.0.1", out, "--stream-url", urlTemplate});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "no video from " + shown + ": not a network stream address\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(CameraVariety, APictureTooLargeIsRefusedQuicklyAndWithoutItsMemory) {
    testsupport::MjpegServer camera(testsupport::GreyJpeg(16000, 16000));
    testsupport::TempDir dir;
    const auto start = Clock::now();
    auto result = snapshot({"127.0.0.1", dir.file("huge.png"), "--stream-url", camera.url()}, kRealTimeouts);
    const auto took = Clock::now() - start;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "no video from " + camera.url() + ": picture too large (16000×16000)\n");
    EXPECT_LT(took, 2s);
    // a buffer for the picture alone would be 256 MB
    EXPECT_GT(result.peakRssKb, 0);
    EXPECT_LT(result.peakRssKb, 200 * 1024);
    RecordProperty("peak_rss_kb", std::to_string(result.peakRssKb));
}

// Opens the video window, waits until its sixteen players all play, then a second more,
// and closes it; the resident set while it played.
long playSixteenChannels(SettingsLab& lab) {
    OpenVideo(lab, 0);
    bool all = false;
    for (const auto deadline = Clock::now() + 60s; !all && Clock::now() < deadline; Wait(lab, 100)) {
        all = true;
        for (int p = 0; p < 16 && all; ++p) all = playing(stream(lab, p));
    }
    EXPECT_TRUE(all);
    Wait(lab, 1000);
    const long playingKb = residentKb(lab.session().pid());
    CloseVideo(lab);
    return playingKb;
}

// The resident set once the decoding threads, ending moments after the window, are done:
// polled until it is at most limit kB, or for two seconds.
long residentAfterClosing(int pid, long limit) {
    long now = residentKb(pid);
    for (int i = 0; i < 20 && now > limit; ++i) {
        std::this_thread::sleep_for(100ms);
        now = residentKb(pid);
    }
    return now;
}

TEST(CameraVariety, ClosingASixteenChannelWindowGivesItsMemoryBack) {
    // 17 channels: the window plays channels 0 to 15
    SettingsLab lab({StreamingCamera(17, {{"width", 320}, {"height", 240}, {"fps", 10}})}, kWaits, kRealTimeouts);
    const int pid = lab.session().pid();
    // The first video shown maps the decoder module with FFmpeg's libraries (loaded on demand, not
    // at start: about 10 MB before it, 22 MB of code pages and the decoders' tables after) for the
    // program's life: that much, and no more, stays.
    constexpr long kOnceKb = 36 * 1024;
    const long first = residentKb(pid);
    ASSERT_GT(first, 0);
    const long firstPlaying = playSixteenChannels(lab);
    const long afterFirst = residentAfterClosing(pid, first + kOnceKb);
    // from then on a window gives back what it took
    const long before = residentKb(pid);
    const long whilePlaying = playSixteenChannels(lab);
    const long after = residentAfterClosing(pid, before * 5 / 4);
    std::printf("resident set (kB): first window %ld before, %ld playing, %ld after; second %ld before, %ld playing, "
                "%ld after\n",
                first, firstPlaying, afterFirst, before, whilePlaying, after);
    EXPECT_LE(afterFirst, first + kOnceKb);
    EXPECT_LE(after, before * 5 / 4);
}

}  // namespace
