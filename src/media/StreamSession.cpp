#include "media/StreamSession.h"

#include <memory>

#include "media/AvFree.h"
#include "media/StreamErrors.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {
namespace {

// What a closing connection may still spend telling the server goodbye.
constexpr std::chrono::milliseconds kGoodbye{50};

}  // namespace

StreamSession::StreamSession(const std::string& url, const StreamLimits& limits, const std::atomic<bool>& stopping)
    : m_url(url), m_limits(limits), m_stopping(stopping) {}

int StreamSession::interrupted(void* opaque) {
    auto* self = static_cast<StreamSession*>(opaque);
    if (self->m_stopping.load(std::memory_order_relaxed) && !self->m_closing) return 1;
    if (Clock::now() <= self->m_deadline) return 0;
    self->m_timedOut = true;
    return 1;
}

std::string StreamSession::timeoutReason() const {
    if (!m_gotFrame) return "no video within " + StreamErrors::duration(m_limits.open);
    return "no frame for " + StreamErrors::duration(m_limits.read) + " (stream lost)";
}

std::string StreamSession::run(const FrameSink& sink) {
    m_deadline = Clock::now() + m_limits.open;
    m_gotFrame = false;
    m_closing = false;
    m_timedOut = false;

    // Closing sends the server its goodbye (RTSP TEARDOWN) under a short bound of its own.
    auto closeInput = [this](AVFormatContext* context) {
        m_closing = true;
        m_deadline = Clock::now() + kGoodbye;
        avformat_close_input(&context);
    };
    std::unique_ptr<AVFormatContext, decltype(closeInput)> input(avformat_alloc_context(), closeInput);
    if (!input) return "out of memory";
    input->interrupt_callback.callback = &StreamSession::interrupted;
    input->interrupt_callback.opaque = this;
    input->flags |= AVFMT_FLAG_NOBUFFER;

    AVDictionary* rawOptions = nullptr;
    // Interleaved over the RTSP connection: nothing lost to UDP, and it passes firewalls.
    if (m_url.rfind("rtsp://", 0) == 0) av_dict_set(&rawOptions, "rtsp_transport", "tcp", 0);
    av_dict_set(&rawOptions, "analyzeduration", "1000000", 0);
    av_dict_set(&rawOptions, "probesize", "1000000", 0);
    DictPtr options(rawOptions);

    AVFormatContext* opened = input.release();
    int result = avformat_open_input(&opened, m_url.c_str(), nullptr, &rawOptions);
    options.release();
    options.reset(rawOptions);
    if (result < 0) {
        // a failed open has freed the context already
        if (m_stopping) return "stopped";
        return m_timedOut ? timeoutReason() : StreamErrors::describe(result);
    }
    input.reset(opened);

    // The demuxers report an interrupted read as whatever went wrong next (RTSP: invalid data).
    auto failure = [this](int code) {
        if (m_stopping) return std::string("stopped");
        return m_timedOut ? timeoutReason() : StreamErrors::describe(code);
    };

    // The stream's description names the codec (RTSP's SDP, the MJPEG parts): probing it further
    // would only hold back the first picture by the probe's duration.
    bool described = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->codec_id != AV_CODEC_ID_NONE) described = true;
    }
    if (!described) {
        result = avformat_find_stream_info(input.get(), nullptr);
        if (result < 0) return failure(result);
    }
    const AVCodec* codec = nullptr;
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (video < 0) return video == AVERROR_DECODER_NOT_FOUND ? failure(video) : "no video in the stream";
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (static_cast<int>(i) != video) input->streams[i]->discard = AVDISCARD_ALL;

    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return "out of memory";
    result = avcodec_parameters_to_context(decoder.get(), input->streams[video]->codecpar);
    if (result < 0) return failure(result);
    // One thread and no reordering delay: a picture leaves the decoder as soon as it is whole.
    decoder->thread_count = 1;
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    result = avcodec_open2(decoder.get(), codec, nullptr);
    if (result < 0) return failure(result);

    PacketPtr packet(av_packet_alloc());
    FramePtr picture(av_frame_alloc());
    if (!packet || !picture) return "out of memory";

    for (;;) {
        result = av_read_frame(input.get(), packet.get());
        if (result < 0) return failure(result);
        if (packet->stream_index != video) {
            av_packet_unref(packet.get());
            continue;
        }
        result = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        // A damaged packet costs its picture, not the stream; the read limit catches a stream of nothing else.
        if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) return failure(result);
        while (avcodec_receive_frame(decoder.get(), picture.get()) == 0) {
            const auto now = Clock::now();
            m_gotFrame = true;
            m_deadline = now + m_limits.read;
            sink(*picture, now);
            av_frame_unref(picture.get());
        }
        if (m_stopping) return "stopped";
    }
}

}  // namespace media
