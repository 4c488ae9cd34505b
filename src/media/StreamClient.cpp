#include "media/StreamClient.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "media/FrameSlot.h"
#include "media/LibraryErrors.h"
#include "media/StreamAddress.h"
#include "media/StreamSession.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace media {
namespace {

using Clock = std::chrono::steady_clock;

// How long the program's exit waits for decoding threads still closing their connections.
constexpr std::chrono::milliseconds kExitWait{500};
// The span over which frames per second are counted.
constexpr std::chrono::milliseconds kRateWindow{1000};

// glibc's own thresholds, put back when no stream decodes.
constexpr int kDefaultMmapThreshold = 128 << 10;
constexpr int kDefaultTrimThreshold = 128 << 10;
// While streams decode: picture buffers of half a megabyte and more are taken and given back
// all the time. Kept in the heap rather than mapped and unmapped each time, they are not faulted
// in afresh for every frame, nor for every stream a window opens (sixteen at once).
constexpr int kDecodingMmapThreshold = 32 << 20;
constexpr int kDecodingTrimThreshold = 256 << 20;

// Decoding threads still running, so that the program's exit lets them close their connections
// instead of tearing the libraries down under them; and the streams started and not yet stopped.
struct RunningThreads {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
    int wanted = 0;
};

RunningThreads& runningThreads() {
    static auto* threads = new RunningThreads;  // never destroyed: threads may end after static destruction began
    return *threads;
}

void waitForRunningThreads() {
    auto& threads = runningThreads();
    std::unique_lock lock(threads.mutex);
    threads.done.wait_for(lock, kExitWait, [&] { return threads.count == 0; });
}

// The heap keeps freed picture buffers only while some stream is wanted: the first start raises
// the thresholds and the last stop puts them back, before the decoding threads free their
// buffers, so that each thread's heap shrinks as they go; the last thread to end hands what is
// left free to the system.
void streamStarted() {
    auto& threads = runningThreads();
    std::lock_guard lock(threads.mutex);
    ++threads.count;
    if (threads.wanted++ > 0) return;
    mallopt(M_MMAP_THRESHOLD, kDecodingMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kDecodingTrimThreshold);
}

void streamStopped() {
    auto& threads = runningThreads();
    std::lock_guard lock(threads.mutex);
    if (--threads.wanted > 0) return;
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
}

void threadEnded() {
    auto& threads = runningThreads();
    std::lock_guard lock(threads.mutex);
    if (--threads.count == 0 && threads.wanted == 0) malloc_trim(0);
    threads.done.notify_all();
}

void prepareLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The reasons reach the user as states; the libraries' own chatter would only clutter standard error.
        LibraryErrors::install();
        avformat_network_init();
        std::atexit(waitForRunningThreads);
    });
}

}  // namespace

struct StreamClient::Shared {
    Shared(std::string url, StreamLimits limits) : url(std::move(url)), limits(limits) {}

    void run(StreamRetries retries);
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
    std::uint64_t frames = 0;  // decoding thread only
    Clock::time_point rateStart;
    std::uint64_t rateFrames = 0;
};

void StreamClient::Shared::setState(StreamState state, std::string error) {
    std::lock_guard lock(mutex);
    if (stopping) return;  // a stopped client says so, whatever its thread still finishes
    status.state = state;
    status.error = std::move(error);
    if (state != StreamState::Playing) status.fps = 0;
}

void StreamClient::Shared::frameDecoded(const AVFrame& frame, Clock::time_point decodedAt) {
    ++frames;
    slot.put(&frame, frames, decodedAt);
    std::lock_guard lock(mutex);
    if (stopping) return;
    status.frames = frames;
    status.width = frame.width;
    status.height = frame.height;
    if (status.state != StreamState::Playing) {
        // the first frame opens the span over which the rate is counted
        status.state = StreamState::Playing;
        status.error.clear();
        rateStart = decodedAt;
        rateFrames = 0;
        return;
    }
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

void StreamClient::Shared::run(StreamRetries retries) {
    bool mayRetryAtOnce = true;
    setState(StreamState::Connecting, {});
    while (!stopping) {
        const auto attemptStart = Clock::now();
        StreamSession session(url, limits, stopping);
        std::string reason = session.run(
            [this](const AVFrame& frame, Clock::time_point decodedAt) { frameDecoded(frame, decodedAt); });
        if (stopping) break;
        // A stream that sent packets is there: waiting before the next attempt would only let a
        // camera's key-frame cycle pass again. Not twice within a retry's wait, so that a server
        // that sends a little and hangs up is not asked again and again without a pause.
        if (retries == StreamRetries::UntilStopped && Clock::now() - attemptStart > limits.retry) mayRetryAtOnce = true;
        if (session.packetsArrived() && mayRetryAtOnce) {
            mayRetryAtOnce = false;
            // connecting again, and why
            setState(StreamState::Connecting, std::move(reason));
            continue;
        }
        setState(StreamState::Failed, std::move(reason));
        if (retries == StreamRetries::Once) return;
        std::unique_lock lock(mutex);
        changed.wait_for(lock, limits.retry, [this] { return stopping.load(); });
        lock.unlock();
        mayRetryAtOnce = true;
        setState(StreamState::Connecting, {});
    }
    std::lock_guard lock(mutex);
    status.state = StreamState::Failed;
    status.error = "stopped";
    status.fps = 0;
}

StreamClient::StreamClient(std::string url, StreamLimits limits)
    : m_url(std::move(url)), m_limits(limits), m_shared(std::make_shared<Shared>(m_url, m_limits)) {
    m_shared->status.url = StreamAddress::masked(m_url);
    m_shared->status.state = StreamState::Failed;
    m_shared->status.error = "not started";
}

StreamClient::~StreamClient() { stop(); }

void StreamClient::start(StreamRetries retries) {
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->started && !m_shared->stopping) return;  // already running
    }
    prepareLibraries();
    // A fresh state for each run: a thread left finishing an earlier run keeps its own.
    auto shared = std::make_shared<Shared>(m_url, m_limits);
    shared->status.url = StreamAddress::masked(m_url);
    shared->status.state = StreamState::Connecting;
    shared->started = true;
    m_shared = shared;
    streamStarted();
    std::thread([shared, retries]() mutable {
        shared->run(retries);
        shared.reset();  // the thread's hold on the slot's pictures goes before the heap is trimmed
        threadEnded();
    }).detach();
}

// Only tells the thread: every blocking call it makes checks the flag, so it lets go of the
// connection within moments, and a window closing many players at once waits for none of them.
void StreamClient::stop() {
    {
        std::lock_guard lock(m_shared->mutex);
        if (!m_shared->started || m_shared->stopping) return;
        m_shared->stopping = true;
        m_shared->status.state = StreamState::Failed;
        m_shared->status.error = "stopped";
        m_shared->status.fps = 0;
        m_shared->changed.notify_all();
    }
    streamStopped();
}

StreamStatus StreamClient::status() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->status;
}

std::shared_ptr<const Frame> StreamClient::newestFrame() const { return m_shared->slot.newest(); }

std::shared_ptr<const Frame> StreamClient::newestFrame(int width, int height) const {
    return m_shared->slot.newest(width, height);
}

std::shared_ptr<const Frame> StreamClient::waitForFrame(std::uint64_t after, std::chrono::milliseconds timeout) const {
    return m_shared->slot.waitNewer(after, timeout);
}

}  // namespace media
