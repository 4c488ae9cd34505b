#include "media/StreamClient.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/FrameSlot.h"
#include "media/StreamSession.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace media {
namespace {

using Clock = std::chrono::steady_clock;

// The part of stop() spent waiting for the decoding thread; past it the thread is left to finish alone.
constexpr std::chrono::milliseconds kStopWait{150};
// The span over which frames per second are counted.
constexpr std::chrono::milliseconds kRateWindow{1000};

void quietLibraries() {
    static std::once_flag once;
    // The reasons reach the user as states; the libraries' own chatter would only clutter standard error.
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        avformat_network_init();
    });
}

}  // namespace

const char* stateName(StreamState state) {
    switch (state) {
    case StreamState::Connecting: return "connecting";
    case StreamState::Playing: return "playing";
    case StreamState::Failed: return "failed";
    }
    return "failed";
}

struct StreamClient::Shared {
    Shared(std::string url, StreamLimits limits) : url(std::move(url)), limits(limits) {}

    void run();
    void setState(StreamState state, std::string error);
    void frameDecoded(const AVFrame& frame, Clock::time_point decodedAt);

    const std::string url;
    const StreamLimits limits;
    std::atomic<bool> stopping{false};
    FrameSlot slot;

    mutable std::mutex mutex;
    std::condition_variable changed;
    StreamStatus status;
    bool started = false;
    bool finished = false;
    std::uint64_t frames = 0;  // decoding thread only
    Clock::time_point rateStart;
    std::uint64_t rateFrames = 0;
};

void StreamClient::Shared::setState(StreamState state, std::string error) {
    std::lock_guard lock(mutex);
    status.state = state;
    status.error = std::move(error);
    if (state != StreamState::Playing) status.fps = 0;
}

void StreamClient::Shared::frameDecoded(const AVFrame& frame, Clock::time_point decodedAt) {
    ++frames;
    slot.put(&frame, frames, decodedAt);
    std::lock_guard lock(mutex);
    if (status.state != StreamState::Playing) {
        status.state = StreamState::Playing;
        status.error.clear();
        rateStart = decodedAt;
        rateFrames = 0;
    }
    status.frames = frames;
    status.width = frame.width;
    status.height = frame.height;
    ++rateFrames;
    const auto span = decodedAt - rateStart;
    if (span >= kRateWindow) {
        status.fps = static_cast<double>(rateFrames) / std::chrono::duration<double>(span).count();
        rateStart = decodedAt;
        rateFrames = 0;
    } else if (status.fps == 0 && span >= kRateWindow / 4) {
        status.fps = static_cast<double>(rateFrames) / std::chrono::duration<double>(span).count();
    }
}

void StreamClient::Shared::run() {
    while (!stopping) {
        setState(StreamState::Connecting, {});
        StreamSession session(url, limits, stopping);
        std::string reason = session.run(
            [this](const AVFrame& frame, Clock::time_point decodedAt) { frameDecoded(frame, decodedAt); });
        if (stopping) break;
        setState(StreamState::Failed, std::move(reason));
        std::unique_lock lock(mutex);
        changed.wait_for(lock, limits.retry, [this] { return stopping.load(); });
    }
    std::lock_guard lock(mutex);
    status.state = StreamState::Failed;
    status.error = "stopped";
    status.fps = 0;
    finished = true;
    changed.notify_all();
}

StreamClient::StreamClient(std::string url, StreamLimits limits)
    : m_url(std::move(url)), m_limits(limits), m_shared(std::make_shared<Shared>(m_url, m_limits)) {
    m_shared->status.url = m_url;
    m_shared->status.state = StreamState::Failed;
    m_shared->status.error = "not started";
}

StreamClient::~StreamClient() { stop(); }

void StreamClient::start() {
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->started && !m_shared->stopping) return;  // already running
    }
    quietLibraries();
    // A fresh state for each run: a thread left finishing an earlier run keeps its own.
    auto shared = std::make_shared<Shared>(m_url, m_limits);
    shared->status.url = m_url;
    shared->status.state = StreamState::Connecting;
    shared->started = true;
    m_shared = shared;
    std::thread([shared] { shared->run(); }).detach();
}

void StreamClient::stop() {
    auto shared = m_shared;
    {
        std::unique_lock lock(shared->mutex);
        if (!shared->started || shared->stopping) return;
        shared->stopping = true;
        shared->changed.notify_all();
        shared->changed.wait_for(lock, kStopWait, [&] { return shared->finished; });
    }
}

StreamStatus StreamClient::status() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->status;
}

std::shared_ptr<const Frame> StreamClient::newestFrame() const { return m_shared->slot.newest(); }

std::shared_ptr<const Frame> StreamClient::waitForFrame(std::uint64_t after, std::chrono::milliseconds timeout) const {
    return m_shared->slot.waitNewer(after, timeout);
}

}  // namespace media
