#pragma once
// One connection to a stream: open, decode until it fails or is told to
// stop. Every blocking call of the demuxer is bounded by an interrupt check,
// so a silent server costs at most the limits and a stop is seen at once.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "media/LibraryErrors.h"
#include "media/StreamClient.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;

namespace media {

class StreamSession {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the decoding thread for every decoded picture.
    using FrameSink = std::function<void(const AVFrame& frame, Clock::time_point decodedAt)>;

    // The largest picture decoded: a side of 8192, and 8K UHD's 33.2 million pixels.
    static constexpr int kMaxPictureSide = 8192;
    static constexpr std::int64_t kMaxPicturePixels = 7680 * 4320;

    StreamSession(const std::string& url, const StreamLimits& limits, const std::atomic<bool>& stopping);

    // Runs until the stream fails or stopping is set; returns why it ended, in words.
    std::string run(const FrameSink& sink);
    // Whether the server sent any packet: a stream is there, however it ended.
    bool packetsArrived() const { return m_gotPacket; }

private:
    // Which limit the deadline stands for.
    enum class Waiting { Packet, Picture, Frame };

    static int interrupted(void* self);
    static int pictureBuffer(AVCodecContext* decoder, AVFrame* frame, int flags);
    int open(AVFormatContext*& input, const std::string& url, const char* transport);
    std::string reasonOf(int averror) const;
    // "picture too large (W×H)" once a picture past the limits was refused.
    std::optional<std::string> refusal() const;
    std::string timeoutReason() const;
    void packetArrived();

    const std::string& m_url;
    const StreamLimits& m_limits;
    const std::atomic<bool>& m_stopping;
    LibraryErrors m_errors;
    Clock::time_point m_start;
    Clock::time_point m_deadline;
    Waiting m_waiting = Waiting::Packet;
    bool m_gotPacket = false;
    bool m_closing = false;
    bool m_timedOut = false;  // the interrupt ended a call at the deadline
    int m_refusedWidth = 0;  // the picture whose buffer the decoder was refused
    int m_refusedHeight = 0;
};

}  // namespace media
