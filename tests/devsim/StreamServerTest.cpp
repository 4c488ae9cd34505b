// The simulated cameras' RTSP streams over loopback, read with FFmpeg's own
// programs: each channel's picture on its path, 404 elsewhere, the faults,
// and the journal's account of every connection.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "devsim/StreamConfig.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"
#include "support/Process.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::ProcessResult;
using testsupport::RunProcess;

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr const char* kFfprobe = "/usr/bin/ffprobe";
// Frames slices ffmpeg's raw rgb24 output into pictures of this size at 3 bytes a pixel, so one
// frame is 320 × 240 × 3 = 230400 bytes.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// H.264's 4:2:0 and its quantiser move a flat colour a little, never this far
constexpr int kColourTolerance = 40;

// devsim with a lab of cameras, started (or started again) by the test.
class Cameras {
public:
    // The lab has empty scan and hds lists and only the given devices, and no process runs until
    // start().
    Cameras(std::initializer_list<json> devices)
        : m_lab{{"scan", json::array()}, {"hds", json::array()}, {"devices", json::array_t(devices)}} {}

    // Each call builds a DevsimProcess from the same lab, so stop() then start() brings the same
    // cameras back; every other member dereferences m_devsim and so needs start() to have run
    // first.
    void start() { m_devsim = std::make_unique<testsupport::DevsimProcess>(m_lab); }
    void stop() { m_devsim->stop(); }
    // Sends the signal to the devsim process, which affects all of its cameras; the tests use
    // SIGUSR1 and SIGUSR2.
    void signal(int sig) { ::kill(m_devsim->pid(), sig); }

    // The camera index follows the order of rtspEndpoints(), and at() throws if the index is past
    // its end.
    std::string url(std::size_t camera, const std::string& path) const {
        return "rtsp://" + m_devsim->rtspEndpoints().at(camera) + path;
    }
    const std::vector<std::string>& endpoints() const { return m_devsim->rtspEndpoints(); }

    // The "rtsp" journal entries: {peer, text}, in order.
    std::vector<std::pair<std::string, std::string>> connections() const {
        std::vector<std::pair<std::string, std::string>> out;
        // Each entry's "from" field gives the peer, and its "hex" field is decoded back to the
        // journaled text.
        for (const json& e : m_devsim->journal("rtsp")) out.emplace_back(e.at("from"), testsupport::FromHex(e.at("hex")));
        return out;
    }

private:
    json m_lab;
    std::unique_ptr<testsupport::DevsimProcess> m_devsim;
};

// Per the tests, videoChannels sets how many /chN paths a camera serves (2 channels serve /ch0 and
// /ch1, and /ch2 gets 404); the rtsp object carries the port and fault settings, and with no port
// the camera listens on 554.
json Camera(const std::string& address, int channels, json rtsp = json::object()) {
    return {{"address", address}, {"answers", json::array()}, {"record", {{"videoChannels", channels}}}, {"rtsp", rtsp}};
}

// Decoded RGB frames of a stream, as FFmpeg's command line reads it.
struct Frames {
    ProcessResult run;
    // Integer division, so a partial frame at the end of the output is not counted.
    std::size_t count() const { return run.out.size() / (kWidth * kHeight * 3); }
    // There is no bounds check: the caller keeps frame below count() and x, y inside the picture.
    const unsigned char* pixel(std::size_t frame, int x, int y) const {
        return reinterpret_cast<const unsigned char*>(run.out.data()) + frame * kWidth * kHeight * 3 +
               (static_cast<std::size_t>(y) * kWidth + x) * 3;
    }
    bool same(std::size_t a, std::size_t b) const {
        std::size_t size = kWidth * kHeight * 3;
        // Compares two whole frames byte for byte, so any single changed pixel makes them differ.
        return run.out.compare(a * size, size, run.out, b * size, size) == 0;
    }
};

// ffmpeg stops after the requested number of frames or when the stream ends, and the frames go to
// stdout; transport chooses RTSP over TCP or UDP, and the process is limited to 30 s.
Frames Read(const std::string& url, int frames, const std::string& transport = "tcp") {
    return {RunProcess({kFfmpeg, "-v", "error", "-rtsp_transport", transport, "-i", url, "-frames:v",
                        std::to_string(frames), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                       {}, 30s)};
}

ProcessResult Probe(const std::string& url, std::chrono::milliseconds limit = 20s) {
    // -timeout: the socket's wait in microseconds, so a silent server ends the probe
    return RunProcess({kFfprobe, "-v", "error", "-rtsp_transport", "tcp", "-timeout", "2000000", "-show_entries",
                       "stream=codec_name,width,height", "-of", "compact", url},
                      {}, limit);
}

// What the journal holds for one peer's connection.
std::map<std::string, std::vector<std::string>> ByPeer(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [peer, text] : entries) out[peer].push_back(text);
    return out;
}

// Polls for up to 50 × 100 ms = 5 s until every peer's last entry is "close", then requires each
// peer address to show exactly one connection, opened first and closed last.
void ExpectEveryConnectionClosed(const Cameras& cameras) {
    // the server may journal a close a moment after the client has gone
    std::map<std::string, std::vector<std::string>> peers;
    for (int i = 0; i < 50; ++i) {
        peers = ByPeer(cameras.connections());
        bool closed = true;
        // No peer's list is empty, because ByPeer only creates an entry when it pushes a text, so
        // back() is valid.
        for (const auto& [peer, texts] : peers) closed = closed && texts.back() == "close";
        if (closed) break;
        std::this_thread::sleep_for(100ms);
    }
    // At least one connection must have reached the journal, otherwise the checks below would pass
    // with nothing.
    ASSERT_FALSE(peers.empty());
    for (const auto& [peer, texts] : peers) {
        EXPECT_EQ(texts.front(), "open") << peer;
        EXPECT_EQ(texts.back(), "close") << peer;
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "open"), 1) << peer;
    }
}

TEST(DevsimStreams, EachChannelShowsItsColourAndMoves) {
    Cameras cameras({Camera("127.0.0.1", 4, {{"port", 0}})});
    cameras.start();
    struct Case {
        int channel;
        const char* transport;
    };
    // Channel 2 is read over UDP so the other transport is exercised too.
    for (Case c : {Case{0, "tcp"}, Case{1, "tcp"}, Case{2, "udp"}, Case{3, "tcp"}}) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " over " + c.transport);
        // Eight frames are read and the last one (index 7) is inspected, after the stream has had
        // time to settle.
        Frames frames = Read(cameras.url(0, "/ch" + std::to_string(c.channel)), 8, c.transport);
        ASSERT_EQ(frames.run.exitCode, 0) << frames.run.err;
        ASSERT_EQ(frames.count(), 8u);
        devsim::Rgb want = devsim::ChannelColour(c.channel);
        // the corners: away from the number, which is drawn in the middle
        for (auto [x, y] : {std::pair{4, 4}, std::pair{kWidth - 5, 4}}) {
            // Pixels 4 in from the top-left and top-right corners.
            const unsigned char* p = frames.pixel(7, x, y);
            EXPECT_NEAR(p[0], want.r, kColourTolerance) << x << "," << y;
            EXPECT_NEAR(p[1], want.g, kColourTolerance) << x << "," << y;
            EXPECT_NEAR(p[2], want.b, kColourTolerance) << x << "," << y;
        }
        // the number: white in the middle of the picture, which the background is not
        int white = 0;
        // Scans rows 60 to 119 and columns 106 to 212, counting pixels whose red and blue are both
        // above 230.
        for (int y = kHeight / 4; y < kHeight / 2; ++y)
            for (int x = kWidth / 3; x < 2 * kWidth / 3; ++x) white += frames.pixel(7, x, y)[0] > 230 && frames.pixel(7, x, y)[2] > 230;
        EXPECT_GT(white, 200);
        // The first and last frames must differ, which shows the picture changes over time.
        EXPECT_FALSE(frames.same(0, 7)) << "nothing moves";
    }
    ExpectEveryConnectionClosed(cameras);
}

TEST(DevsimStreams, ChannelsAndTheirSubStreamsPlayAndOtherPathsAre404) {
    Cameras cameras({Camera("127.0.0.1", 2, {{"port", 0}})});
    cameras.start();
    // ffprobe's compact output puts each stream's fields on one line joined by '|', so the main
    // stream's codec and size are matched as one string.
    ProcessResult ok = Probe(cameras.url(0, "/ch1"));
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_NE(ok.out.find("codec_name=h264|width=320|height=240"), std::string::npos) << ok.out;
    // beside it the channel's sub-stream, half its size
    ProcessResult sub = Probe(cameras.url(0, "/ch1/sub"));
    EXPECT_EQ(sub.exitCode, 0) << sub.err;
    EXPECT_NE(sub.out.find("codec_name=h264|width=160|height=120"), std::string::npos) << sub.out;
    // The rejected paths cover a channel past the count, a negative one, the root, trailing
    // characters, another name, and the sub-stream of a missing channel.
    for (const char* path : {"/ch2", "/ch-1", "/", "/ch01x", "/live", "/ch2/sub"}) {
        ProcessResult r = Probe(cameras.url(0, path));
        EXPECT_NE(r.exitCode, 0) << path;
        EXPECT_NE(r.err.find("404 Not Found"), std::string::npos) << path << ": " << r.err;
    }
    ExpectEveryConnectionClosed(cameras);
}

TEST(DevsimStreams, JournalShowsEachConnectionFromOpenToClose) {
    Cameras cameras({Camera("127.0.0.1", 2, {{"port", 0}})});
    cameras.start();
    // Two frames are enough for FFmpeg to go through the whole request sequence and then tear
    // down.
    ASSERT_EQ(Read(cameras.url(0, "/ch1"), 2).run.exitCode, 0);
    auto peers = ByPeer(cameras.connections());
    ASSERT_EQ(peers.size(), 1u);
    // Each RTSP request is journaled as its method and path, with SETUP aimed at the track; this
    // one peer's full journal must match this list exactly.
    std::vector<std::string> want = {"open", "OPTIONS /ch1", "DESCRIBE /ch1", "SETUP /ch1/stream=0", "PLAY /ch1",
                                     "TEARDOWN /ch1", "close"};
    // the close may come a moment after FFmpeg has ended
    for (int i = 0; i < 50 && peers.begin()->second.size() < want.size(); ++i) {
        std::this_thread::sleep_for(100ms);
        peers = ByPeer(cameras.connections());
    }
    EXPECT_EQ(peers.begin()->second, want);
}

TEST(DevsimStreams, RefusingServerRefusesAndSilentOneHoldsTheConnection) {
    // Both cameras share one leased loopback address, so they are told apart by port: camera 0 is
    // silent on port 0 and camera 1 refuses on 5554.
    std::string address = testsupport::LeaseLoopbackAddress();
    Cameras cameras({Camera(address, 1, {{"port", 0}, {"fault", {{"silent", true}}}}),
                     Camera(address, 1, {{"port", 5554}, {"fault", {{"refuse", true}}}})});
    cameras.start();

    // Timed from before the refused probe, but that probe fails at once, so the elapsed time is
    // almost all the silent probe.
    auto started = std::chrono::steady_clock::now();
    ProcessResult refused = Probe(cameras.url(1, "/ch0"));
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("Connection refused"), std::string::npos) << refused.err;

    ProcessResult silent = Probe(cameras.url(0, "/ch0"));
    EXPECT_NE(silent.exitCode, 0);
    // More than 1.5 s means the silent server kept the connection open with no reply until
    // ffprobe's 2 s socket timeout ended it.
    EXPECT_GT(std::chrono::steady_clock::now() - started, 1500ms) << "the silent server answered: " << silent.err;
    auto peers = ByPeer(cameras.connections());
    // Only the silent camera's connection may appear, since the refusing one must not accept at
    // all.
    ASSERT_EQ(peers.size(), 1u) << "the refusing server took a connection";
    ExpectEveryConnectionClosed(cameras);
}

TEST(DevsimStreams, StoppedServerDropsItsStreamsAndComesBack) {
    // The fault ends the stream 1500 ms after it starts and keeps the server down for 2500 ms.
    Cameras cameras({Camera("127.0.0.1", 1, {{"port", 0}, {"fault", {{"stop_after_ms", 1500}, {"down_ms", 2500}}}})});
    cameras.start();
    // asked for far more frames than 1.5 s hold: the stream ends under it
    auto started = std::chrono::steady_clock::now();
    Frames cut = Read(cameras.url(0, "/ch0"), 300);
    auto lasted = std::chrono::steady_clock::now() - started;
    // More than 5 frames and fewer than 100 shows some frames arrived before the cut and the read
    // ended well short of 300; the 12 s bound shows ffmpeg did not hang after the cut.
    EXPECT_GT(cut.count(), 5u);
    EXPECT_LT(cut.count(), 100u);
    EXPECT_LT(lasted, 12s);
    ExpectEveryConnectionClosed(cameras);

    // Probed straight after the cut, still inside the down time, so the port is expected to
    // refuse.
    ProcessResult down = Probe(cameras.url(0, "/ch0"));
    EXPECT_NE(down.err.find("Connection refused"), std::string::npos) << down.err;

    // 3 s is longer than the whole 2.5 s down time, so the server must be listening again.
    std::this_thread::sleep_for(3s);
    ProcessResult back = Probe(cameras.url(0, "/ch0"));
    EXPECT_EQ(back.exitCode, 0) << back.err;
}

TEST(DevsimStreams, SignalsStopAndResumeEveryCamera) {
    Cameras cameras({Camera("127.0.0.1", 1, {{"port", 0}}), Camera("127.0.0.1", 1, {{"port", 0}})});
    cameras.start();
    // Makes sure a camera is serving before the signal, so the refusal below is the signal's
    // doing.
    ASSERT_EQ(Probe(cameras.url(1, "/ch0")).exitCode, 0);
    // SIGUSR1 is expected to stop every camera and SIGUSR2 to bring all of them back; each signal
    // gets 300 ms to take effect.
    cameras.signal(SIGUSR1);
    std::this_thread::sleep_for(300ms);
    for (std::size_t camera : {0u, 1u}) {
        ProcessResult down = Probe(cameras.url(camera, "/ch0"));
        EXPECT_NE(down.err.find("Connection refused"), std::string::npos) << camera << ": " << down.err;
    }
    cameras.signal(SIGUSR2);
    std::this_thread::sleep_for(300ms);
    for (std::size_t camera : {0u, 1u}) EXPECT_EQ(Probe(cameras.url(camera, "/ch0")).exitCode, 0) << camera;
}

TEST(DevsimStreams, StartsAgainAtOnceOnTheSamePort) {
    std::string address = testsupport::LeaseLoopbackAddress();
    // No rtsp port is given, so the endpoint must be the default 554 on the leased address.
    Cameras cameras({Camera(address, 1)});  // the default port
    cameras.start();
    EXPECT_EQ(cameras.endpoints(), std::vector<std::string>{address + ":554"});
    // a client still connected when devsim goes
    testsupport::ChildProcess watching({kFfmpeg, "-v", "error", "-rtsp_transport", "tcp", "-i", cameras.url(0, "/ch0"),
                                        "-t", "30", "-f", "null", "-"});
    // Gives the watching ffmpeg time to connect and start playing before devsim stops under it.
    std::this_thread::sleep_for(1500ms);
    // The restart comes at once while the old client may still hold its connection, so the new
    // process must bind 554 again.
    cameras.stop();
    cameras.start();
    ProcessResult again = Probe(cameras.url(0, "/ch0"));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // The watcher is stopped only after the restarted server has answered.
    watching.stop();
}

}  // namespace
