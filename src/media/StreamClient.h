#pragma once
// A live video stream (RTSP, MJPEG over HTTP, anything libavformat opens)
// decoded on a thread of its own. Only the newest frame is kept: a slow
// reader skips frames instead of building a queue, so the picture never lags.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

enum class StreamState { Connecting, Playing, Failed };

// "connecting", "playing", "failed": the words the automation port and the panels show.
// Inline, so that the hosts name a state without loading the decoder.
inline const char* stateName(StreamState state) {
    switch (state) {
    case StreamState::Connecting: return "connecting";
    case StreamState::Playing: return "playing";
    case StreamState::Failed: return "failed";
    }
    return "failed";
}

struct StreamStatus {
    std::string url;  // as shown: its password masked
    StreamState state = StreamState::Connecting;
    std::uint64_t frames = 0;  // decoded since start, over all reconnects
    double fps = 0;            // decoded per second, recent
    int width = 0;
    int height = 0;
    std::string error;  // why there is no video (connecting again: why the last attempt ended); empty while it plays
};

struct Frame {
    int width = 0;
    int height = 0;
    int stride = 0;                     // bytes per row
    std::vector<std::uint8_t> pixels;   // BGRA (QImage::Format_RGB32 on little-endian)
    std::uint64_t number = 0;           // 1 for the first frame decoded
    std::chrono::steady_clock::time_point decodedAt;
};

struct StreamLimits {
    std::chrono::milliseconds open{5000};      // without any packet, from connecting to the first frame
    std::chrono::milliseconds read{5000};      // without a frame, the stream is lost
    std::chrono::milliseconds retry{5000};     // from a failure to the next attempt
    std::chrono::milliseconds picture{12000};  // while packets arrive, to the first decodable picture
};

// Whether a failed stream is tried again until stopped, or ends after one
// attempt (and the immediate second one a failure after packets gets).
enum class StreamRetries { UntilStopped, Once };

class StreamClient {
public:
    explicit StreamClient(std::string url, StreamLimits limits = {});
    ~StreamClient();  // stops
    StreamClient(const StreamClient&) = delete;
    StreamClient& operator=(const StreamClient&) = delete;

    // Starts decoding (again); a started client retries a failed stream until stopped, or once.
    void start(StreamRetries retries = StreamRetries::UntilStopped);
    // Returns at once whatever the server does; the decoding thread closes the connection moments later.
    void stop();

    StreamStatus status() const;
    // The newest frame decoded, or null before the first. One slot, overwritten.
    std::shared_ptr<const Frame> newestFrame() const;
    // The same, converted at most at the size that fits within width x height (aspect kept).
    std::shared_ptr<const Frame> newestFrame(int width, int height) const;
    // Waits (bounded) for a frame newer than `after`; null when none came in time.
    std::shared_ptr<const Frame> waitForFrame(std::uint64_t after, std::chrono::milliseconds timeout) const;

private:
    struct Shared;
    std::string m_url;
    StreamLimits m_limits;
    std::shared_ptr<Shared> m_shared;  // shared with the decoding thread, which may outlive a stop
};

}  // namespace media
