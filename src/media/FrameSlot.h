#pragma once
// The one slot between the decoding thread and the readers: holds a reference
// to the newest decoded picture and converts it to BGRA only when someone
// asks, so frames nobody looks at cost no conversion.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "media/StreamClient.h"

struct AVFrame;
struct SwsContext;

namespace media {

class FrameSlot {
public:
    FrameSlot();
    ~FrameSlot();
    FrameSlot(const FrameSlot&) = delete;
    FrameSlot& operator=(const FrameSlot&) = delete;

    // The decoding thread's side: replaces the held picture (the frame is referenced, not copied).
    void put(const AVFrame* frame, std::uint64_t number, std::chrono::steady_clock::time_point decodedAt);

    // width x height > 0: converted at the size that fits them, aspect kept.
    std::shared_ptr<const Frame> newest(int width = 0, int height = 0) const;
    std::shared_ptr<const Frame> waitNewer(std::uint64_t after, std::chrono::milliseconds timeout) const;

private:
    struct Recycled;

    std::shared_ptr<const Frame> take(std::uint64_t after, std::chrono::milliseconds timeout, int width,
                                      int height) const;
    // With the conversion lock held and m_source the picture to convert.
    std::shared_ptr<const Frame> convert(std::uint64_t number, std::chrono::steady_clock::time_point decodedAt,
                                         int width, int height) const;
    std::shared_ptr<Frame> blankFrame(int width, int height) const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    AVFrame* m_picture;
    std::uint64_t m_number = 0;
    std::chrono::steady_clock::time_point m_decodedAt;

    mutable std::mutex m_convertMutex;  // the scaler, the picture being converted and the last conversion
    mutable SwsContext* m_scaler = nullptr;
    AVFrame* m_source;
    mutable std::shared_ptr<const Frame> m_converted;
    std::shared_ptr<Recycled> m_recycled;
};

}  // namespace media
