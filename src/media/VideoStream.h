#pragma once
// A live stream as the hosts see it. The decoder behind it is loaded with the
// first stream (media::Decoder), so a command that shows no video never loads FFmpeg.
#include <chrono>
#include <cstdint>
#include <memory>

#include "media/StreamClient.h"

namespace media {

class VideoStream {
public:
    virtual ~VideoStream() = default;
    // Starts decoding (again); a started stream retries a failed one until stopped, or once.
    virtual void start(StreamRetries retries = StreamRetries::UntilStopped) = 0;
    // Returns at once whatever the server does.
    virtual void stop() = 0;
    virtual StreamStatus status() const = 0;
    // The newest frame decoded, or null before the first. One slot, overwritten.
    virtual std::shared_ptr<const Frame> newestFrame() const = 0;
    // The same, converted at most at the size that fits within width x height (aspect kept).
    virtual std::shared_ptr<const Frame> newestFrame(int width, int height) const = 0;
    // Waits (bounded) for a frame newer than `after`; null when none came in time.
    virtual std::shared_ptr<const Frame> waitForFrame(std::uint64_t after, std::chrono::milliseconds timeout) const = 0;
};

}  // namespace media
