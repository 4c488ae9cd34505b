// The stream client's thread against devsim's cameras: states, the one-frame
// slot, the limits, losing and finding a stream again, and a stop that never
// waits on the server; cameras that differ (key frames far apart, UDP only)
// and addresses or pictures it must refuse.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "media/StreamClient.h"
#include "support/DevsimProcess.h"
#include "support/LoopbackLease.h"
#include "support/MjpegServer.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using media::StreamClient;
using media::StreamState;
using Clock = std::chrono::steady_clock;

// Short limits, so a lost stream and its retry take a test a second, not ten.
const media::StreamLimits kLimits{2000ms, 600ms, 200ms, 4000ms};

class Camera {
public:
    explicit Camera(nlohmann::json rtsp = nlohmann::json::object()) : m_ip(testsupport::LeaseLoopbackAddress()) {
        rtsp.emplace("port", 0);
        rtsp.emplace("width", 160);
        rtsp.emplace("height", 120);
        rtsp.emplace("fps", 25);
        m_sim = std::make_unique<testsupport::DevsimProcess>(nlohmann::json{
            {"scan", nlohmann::json::array()},
            {"hds", nlohmann::json::array()},
            {"devices",
             {{{"address", m_ip},
               {"answers", nlohmann::json::array()},
               {"record", {{"mac", "00A1B2C3D4E5"}, {"videoChannels", 2}}},
               {"rtsp", rtsp}}}}});
    }
    std::string url(const std::string& path = "ch0") const { return "rtsp://" + m_sim->rtspEndpoints().at(0) + "/" + path; }
    void signal(int number) const { ASSERT_EQ(::kill(m_sim->pid(), number), 0); }

private:
    std::string m_ip;
    std::unique_ptr<testsupport::DevsimProcess> m_sim;
};

// Polls until the status satisfies done; false after limit.
bool waitFor(const StreamClient& client, Clock::duration limit, const std::function<bool(const media::StreamStatus&)>& done) {
    const auto deadline = Clock::now() + limit;
    while (!done(client.status())) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool isPlaying(const media::StreamStatus& s) { return s.state == StreamState::Playing; }
bool isFailed(const media::StreamStatus& s) { return s.state == StreamState::Failed; }

TEST(StreamClient, PlaysKeepsOnlyTheNewestFrameAndStopsAtOnce) {
    Camera camera;
    StreamClient client(camera.url("ch1"), kLimits);
    EXPECT_EQ(client.status().state, StreamState::Failed);
    EXPECT_EQ(client.status().error, "not started");
    EXPECT_EQ(client.newestFrame(), nullptr);

    client.start();
    ASSERT_TRUE(waitFor(client, 5s, isPlaying)) << client.status().error;
    auto first = client.waitForFrame(0, 2s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 160);
    EXPECT_EQ(first->height, 120);
    EXPECT_EQ(first->stride, 160 * 4);
    EXPECT_EQ(first->pixels.size(), 160u * 4 * 120);
    // channel 1 is green: the picture's corner, BGRA
    EXPECT_LT(first->pixels[2], 60);
    EXPECT_GT(first->pixels[1], 190);
    EXPECT_LT(first->pixels[0], 60);

    // a reader that looks rarely gets the newest frame, not the next queued one
    std::this_thread::sleep_for(400ms);
    auto later = client.newestFrame();
    ASSERT_NE(later, nullptr);
    EXPECT_GT(later->number, first->number + 3);
    // the same frame is converted once (a slow build may decode the next one in between)
    if (auto again = client.newestFrame(); again->number == later->number) {
        EXPECT_EQ(again, later);
    }
    const auto status = client.status();
    EXPECT_GE(status.frames, later->number);
    EXPECT_EQ(status.width, 160);
    EXPECT_GT(status.fps, 10.0);
    EXPECT_EQ(status.error, "");

    const auto stopAt = Clock::now();
    client.stop();
    EXPECT_LT(Clock::now() - stopAt, 200ms);
    EXPECT_EQ(client.status().state, StreamState::Failed);
    EXPECT_EQ(client.status().error, "stopped");
    // stopped means stopped: no later frame is taken for playing
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(client.status().state, StreamState::Failed);

    // and it starts again
    client.start();
    ASSERT_TRUE(waitFor(client, 5s, isPlaying)) << client.status().error;
}

// Converted pictures' buffers are used again once their readers let go: never one still held.
TEST(StreamClient, APictureStaysAsItWasWhileItsReaderHoldsIt) {
    Camera camera;
    StreamClient client(camera.url("ch1"), kLimits);
    client.start();
    const auto held = client.waitForFrame(0, 5s);
    ASSERT_NE(held, nullptr) << client.status().error;
    const std::vector<std::uint8_t> asTaken = held->pixels;
    std::uint64_t last = held->number;
    int differing = 0;
    for (int i = 0; i < 12; ++i) {
        auto next = client.waitForFrame(last, 2s);  // dropped at once: its buffer goes back for the next
        ASSERT_NE(next, nullptr) << client.status().error;
        last = next->number;
        if (next->pixels != asTaken) ++differing;
        ASSERT_EQ(held->pixels, asTaken) << "the held picture changed while frame " << last << " was converted";
    }
    EXPECT_GT(differing, 0) << "the ball never moved: nothing here could have shown an overwrite";
}

TEST(StreamClient, FailuresSayWhyAndStopNeverWaitsForTheServer) {
    Camera silent(nlohmann::json{{"fault", {{"silent", true}}}});
    Camera camera;
    struct Case {
        const char* name;
        std::string url;
        std::string reason;
    };
    const Case cases[] = {
        {"no such stream", camera.url("ch5"), "no such stream"},
        {"nothing listens", "rtsp://127.0.0.1:1/ch0", "connection refused"},
        {"never answers", silent.url(), "no video within 2 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamClient client(c.url, kLimits);
        const auto start = Clock::now();
        client.start();
        ASSERT_TRUE(waitFor(client, 4s, isFailed));
        EXPECT_LT(Clock::now() - start, kLimits.open + 1s);
        EXPECT_EQ(client.status().error, c.reason);
    }
    {
        // retried while started (a refused retry passes too quickly to be seen connecting)
        StreamClient client(silent.url(), kLimits);
        client.start();
        ASSERT_TRUE(waitFor(client, 4s, isFailed));
        EXPECT_TRUE(waitFor(client, 2s, [](const auto& s) { return s.state == StreamState::Connecting; }));
    }
    // stopped while the server keeps it waiting: in the middle of the open, and within the retry's wait
    for (auto after : {300ms, 2300ms}) {
        StreamClient client(silent.url(), kLimits);
        client.start();
        std::this_thread::sleep_for(after);
        const auto stopAt = Clock::now();
        client.stop();
        EXPECT_LT(Clock::now() - stopAt, 200ms);
    }
    {
        auto client = std::make_unique<StreamClient>(silent.url(), kLimits);
        client->start();
        std::this_thread::sleep_for(100ms);
        // the destructor stops too
        const auto endAt = Clock::now();
        client.reset();
        EXPECT_LT(Clock::now() - endAt, 200ms);
    }
}

TEST(StreamClient, AFrozenServerIsLostAfterTheReadLimitAndFoundAgain) {
    Camera camera;
    StreamClient client(camera.url(), kLimits);
    client.start();
    ASSERT_TRUE(waitFor(client, 5s, isPlaying)) << client.status().error;
    // the server's process halts: its connections stay open and send nothing
    camera.signal(SIGSTOP);
    const auto frozenAt = Clock::now();
    const bool lost = waitFor(client, 3s, [](const auto& s) { return !isPlaying(s); });
    const auto tookToLose = Clock::now() - frozenAt;
    const auto status = client.status();
    camera.signal(SIGCONT);
    ASSERT_TRUE(lost);
    EXPECT_GE(tookToLose, kLimits.read - 100ms);
    // the stream had sent packets: it is tried again at once, saying why
    EXPECT_EQ(status.state, StreamState::Connecting);
    EXPECT_EQ(status.error, "no frame for 600 ms (stream lost)");
    ASSERT_TRUE(waitFor(client, 5s, isPlaying)) << client.status().error;
}

TEST(StreamClient, ACameraWithKeyFramesFarApartPlaysAtItsFirstKeyFrame) {
    // key frames 3 s apart, the first 3 s after a client asks: packets come at once, a picture only then
    Camera camera(nlohmann::json{{"key_frame_seconds", 3}, {"fps", 10}});
    struct Case {
        const char* name;
        media::StreamLimits limits;
        bool plays;
        std::string reason;
    };
    const Case cases[] = {
        // silence counts 2 s, pictures may take 4.5 s: the first attempt joins at the key frame
        {"picture limit past the key frames", {2000ms, 600ms, 200ms, 4500ms}, true, ""},
        // a stream that sends but shows nothing is given up at the picture limit, each attempt
        {"picture limit short of them", {2000ms, 600ms, 200ms, 2000ms}, false, "no picture within 2 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamClient client(camera.url(), c.limits);
        const auto start = Clock::now();
        client.start(media::StreamRetries::Once);
        bool sawFailure = false;
        ASSERT_TRUE(waitFor(client, 10s, [&](const media::StreamStatus& s) {
            sawFailure = sawFailure || isFailed(s);
            return isPlaying(s) || isFailed(s);
        }));
        EXPECT_EQ(isPlaying(client.status()), c.plays) << client.status().error;
        EXPECT_EQ(client.status().error, c.reason);
        if (c.plays) {
            EXPECT_FALSE(sawFailure) << "no attempt was given up on the way";
            EXPECT_LT(Clock::now() - start, 4500ms);
        } else {
            // the failure after packets was tried again at once: two attempts, then the reason
            EXPECT_GE(Clock::now() - start, 4s);
        }
    }
}

TEST(StreamClient, AServerOfferingOnlyUdpPlaysUnlessTcpIsForced) {
    Camera udpOnly(nlohmann::json{{"udp_only", true}});
    Camera both;
    struct Case {
        std::string url;
        bool plays;
        std::string reason;
    };
    const Case cases[] = {
        {udpOnly.url(), true, ""},
        {udpOnly.url() + "?transport=udp", true, ""},
        {udpOnly.url() + "?transport=tcp", false, "the server refused the stream (461 Unsupported transport)"},
        {both.url("ch1?transport=udp"), true, ""},
        {both.url("ch1?transport=quic"), false, "unknown transport in the address (tcp or udp)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        StreamClient client(c.url, kLimits);
        client.start(media::StreamRetries::Once);
        ASSERT_TRUE(waitFor(client, 5s, [](const auto& s) { return isPlaying(s) || isFailed(s); }));
        EXPECT_EQ(isPlaying(client.status()), c.plays);
        EXPECT_EQ(client.status().error, c.reason);
        if (c.plays) {
            EXPECT_NE(client.waitForFrame(0, 2s), nullptr);
        }
    }
}

TEST(StreamClient, OnlyNetworkAddressesAreOpenedAndPasswordsAreNeverShown) {
    testsupport::TempDir dir;
    // a file a careless template would open: the client must not decode it
    const std::string local = dir.file("clip.mjpg");
    {
        const auto picture = testsupport::GreyJpeg(16, 16);
        std::ofstream(local, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()), picture.size());
    }
    struct Case {
        std::string url;
        std::string shown;
        std::string reason;
    };
    const Case cases[] = {
        {local, local, "not a network stream address"},
        {"file://" + local, "file://" + local, "not a network stream address"},
        {"127.0.0.1", "127.0.0.1", "not a network stream address"},
        {"rtsp://admin:secret@127.0.0.1:1/ch0", "rtsp://admin:***@127.0.0.1:1/ch0", "connection refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        StreamClient client(c.url, kLimits);
        EXPECT_EQ(client.status().url, c.shown);
        client.start(media::StreamRetries::Once);
        EXPECT_EQ(client.status().url, c.shown);
        ASSERT_TRUE(waitFor(client, 3s, isFailed));
        EXPECT_EQ(client.status().error, c.reason);
        EXPECT_EQ(client.newestFrame(), nullptr);
    }
}

TEST(StreamClient, APictureLargerThanTheLimitsIsRefusedBeforeItsBufferIsMade) {
    struct Case {
        int width, height;
        std::string reason;  // empty: plays
    };
    const Case cases[] = {
        {16, 16, ""},  // the same picture at a size it holds: it plays, so the fixture is sound
        {16000, 16000, "picture too large (16000×16000)"},
        {8200, 16, "picture too large (8200×16)"},  // a side past 8192, few pixels
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        testsupport::MjpegServer server(testsupport::GreyJpeg(c.width, c.height));
        StreamClient client(server.url(), kLimits);
        client.start(media::StreamRetries::Once);
        ASSERT_TRUE(waitFor(client, 5s, [](const auto& s) { return isPlaying(s) || isFailed(s); }))
            << media::stateName(client.status().state) << " " << client.status().error << " " << client.status().frames;
        EXPECT_EQ(client.status().error, c.reason);
        if (c.reason.empty()) {
            auto frame = client.waitForFrame(0, 2s);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->width, 16);
            // a reader that paints it small gets it small
            auto small = client.newestFrame(8, 4);
            ASSERT_NE(small, nullptr);
            EXPECT_EQ(small->width, 4);
            EXPECT_EQ(small->height, 4);
            EXPECT_EQ(small->pixels.size(), 4u * 4 * 4);
        }
    }
}

}  // namespace
