#pragma once
// One connection to a stream: open, decode until it fails or is told to
// stop. Every blocking call of the demuxer is bounded by an interrupt check,
// so a silent server costs at most the limits and a stop is seen at once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "media/StreamClient.h"

struct AVFrame;

namespace media {

class StreamSession {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the decoding thread for every decoded picture.
    using FrameSink = std::function<void(const AVFrame& frame, Clock::time_point decodedAt)>;

    StreamSession(const std::string& url, const StreamLimits& limits, const std::atomic<bool>& stopping);

    // Runs until the stream fails or stopping is set; returns why it ended, in words.
    std::string run(const FrameSink& sink);

private:
    static int interrupted(void* self);
    std::string timeoutReason() const;

    const std::string& m_url;
    const StreamLimits& m_limits;
    const std::atomic<bool>& m_stopping;
    Clock::time_point m_deadline;
    bool m_gotFrame = false;
    bool m_closing = false;
    bool m_timedOut = false;  // the interrupt ended a call at the deadline
};

}  // namespace media
