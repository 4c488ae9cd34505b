#include "media/StreamSession.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "media/AvFree.h"
#include "media/StreamAddress.h"
#include "media/StreamErrors.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {
namespace {

// What a closing connection may still spend telling the server goodbye.
constexpr std::chrono::milliseconds kGoodbye{50};
constexpr const char* kTcp = "tcp";
constexpr const char* kUdp = "udp";

bool tooLarge(std::int64_t width, std::int64_t height) {
    return width > StreamSession::kMaxPictureSide || height > StreamSession::kMaxPictureSide ||
           width * height > StreamSession::kMaxPicturePixels;
}

std::string tooLargeReason(std::int64_t width, std::int64_t height) {
    return "picture too large (" + std::to_string(width) + "×" + std::to_string(height) + ")";
}

bool isRtsp(const std::string& url) { return url.rfind("rtsp://", 0) == 0 || url.rfind("rtsps://", 0) == 0; }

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

// Every picture buffer is asked for here first: a declared size past the limits gets none.
int StreamSession::pictureBuffer(AVCodecContext* decoder, AVFrame* frame, int flags) {
    auto* self = static_cast<StreamSession*>(decoder->opaque);
    // the picture's own size (the buffer's may be rounded up for the decoder)
    if (tooLarge(decoder->width, decoder->height) || tooLarge(frame->width, frame->height)) {
        self->m_refusedWidth = decoder->width;
        self->m_refusedHeight = decoder->height;
        return AVERROR(ERANGE);
    }
    return avcodec_default_get_buffer2(decoder, frame, flags);
}

void StreamSession::packetArrived() {
    m_gotPacket = true;
    if (m_waiting == Waiting::Frame) return;
    // silence counts against the open limit, a stream that sends but shows nothing against the picture limit
    const auto now = Clock::now();
    const auto pictureDeadline = m_start + std::max(m_limits.picture, m_limits.open);
    m_waiting = now + m_limits.open < pictureDeadline ? Waiting::Packet : Waiting::Picture;
    m_deadline = std::min(now + m_limits.open, pictureDeadline);
}

std::string StreamSession::timeoutReason() const {
    switch (m_waiting) {
    case Waiting::Packet: return "no video within " + StreamErrors::duration(m_limits.open);
    case Waiting::Picture: return "no picture within " + StreamErrors::duration(m_limits.picture);
    case Waiting::Frame: break;
    }
    return "no frame for " + StreamErrors::duration(m_limits.read) + " (stream lost)";
}

// The demuxers report an interrupted read as whatever went wrong next (RTSP: invalid data).
std::string StreamSession::reasonOf(int averror) const {
    if (m_stopping) return "stopped";
    if (m_timedOut) return timeoutReason();
    if (auto refused = refusal()) return *refused;
    if (averror == AVERROR(EPROTONOSUPPORT))
        if (auto refusal = m_errors.serverRefusal()) return "the server refused the stream (" + *refusal + ")";
    return StreamErrors::describe(averror);
}

std::optional<std::string> StreamSession::refusal() const {
    if (m_refusedWidth > 0) return tooLargeReason(m_refusedWidth, m_refusedHeight);
    if (auto size = m_errors.refusedPicture(); size && tooLarge(size->first, size->second))
        return tooLargeReason(size->first, size->second);
    return std::nullopt;
}

// One open of the address; a failed open frees the context.
int StreamSession::open(AVFormatContext*& input, const std::string& url, const char* transport) {
    input = avformat_alloc_context();
    if (!input) return AVERROR(ENOMEM);
    input->interrupt_callback.callback = &StreamSession::interrupted;
    input->interrupt_callback.opaque = this;
    input->flags |= AVFMT_FLAG_NOBUFFER;

    AVDictionary* rawOptions = nullptr;
    if (transport != nullptr) av_dict_set(&rawOptions, "rtsp_transport", transport, 0);
    av_dict_set(&rawOptions, "analyzeduration", "1000000", 0);
    av_dict_set(&rawOptions, "probesize", "1000000", 0);
    // the address and whatever it leads to (redirects, playlists, RTP's own sockets) stay on the network
    av_dict_set(&rawOptions, "protocol_whitelist", StreamAddress::kNetworkProtocols, 0);
    const int result = avformat_open_input(&input, url.c_str(), nullptr, &rawOptions);
    av_dict_free(&rawOptions);
    return result;
}

std::string StreamSession::run(const FrameSink& sink) {
    m_start = Clock::now();
    m_deadline = m_start + m_limits.open;
    m_waiting = Waiting::Packet;
    m_gotPacket = false;
    m_closing = false;
    m_timedOut = false;
    m_refusedWidth = m_refusedHeight = 0;
    m_errors.clear();

    std::string url = m_url;
    if (!StreamAddress::isNetwork(url)) return "not a network stream address";
    StreamTransport transport = StreamTransport::Any;
    if (!StreamAddress::takeTransport(url, transport)) return "unknown transport in the address (tcp or udp)";

    // Closing sends the server its goodbye (RTSP TEARDOWN) under a short bound of its own.
    auto closeInput = [this](AVFormatContext* context) {
        m_closing = true;
        m_deadline = Clock::now() + kGoodbye;
        avformat_close_input(&context);
    };
    std::unique_ptr<AVFormatContext, decltype(closeInput)> input(nullptr, closeInput);
    AVFormatContext* opened = nullptr;
    int result = 0;
    if (!isRtsp(url)) {
        result = open(opened, url, nullptr);
    } else if (transport == StreamTransport::Udp) {
        result = open(opened, url, kUdp);
    } else {
        // Interleaved over the RTSP connection first: nothing lost to UDP, and it passes firewalls.
        result = open(opened, url, kTcp);
        // a server that offers only UDP refuses the TCP transport (461)
        if (result == AVERROR(EPROTONOSUPPORT) && transport == StreamTransport::Any && !m_stopping && !m_timedOut) {
            m_errors.clear();
            result = open(opened, url, kUdp);
        }
    }
    if (result < 0) return reasonOf(result);
    input.reset(opened);
    const auto failure = [this](int code) { return reasonOf(code); };

    // The stream's description names the codec (RTSP's SDP, the MJPEG parts): probing it further
    // would only hold back the first picture by the probe's duration.
    bool described = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* parameters = input->streams[i]->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && parameters->codec_id != AV_CODEC_ID_NONE) described = true;
    }
    if (!described) {
        // the probe's own decoders are held to the same picture size
        std::vector<AVDictionary*> probeOptions(input->nb_streams, nullptr);
        for (auto& options : probeOptions) av_dict_set_int(&options, "max_pixels", kMaxPicturePixels, 0);
        result = avformat_find_stream_info(input.get(), probeOptions.data());
        for (auto& options : probeOptions) av_dict_free(&options);
        if (result < 0) return failure(result);
    }
    const AVCodec* codec = nullptr;
    const int video = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (video < 0) return video == AVERROR_DECODER_NOT_FOUND ? failure(video) : "no video in the stream";
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (static_cast<int>(i) != video) input->streams[i]->discard = AVDISCARD_ALL;
    const AVCodecParameters* declared = input->streams[video]->codecpar;
    if (tooLarge(declared->width, declared->height)) return tooLargeReason(declared->width, declared->height);

    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder) return "out of memory";
    result = avcodec_parameters_to_context(decoder.get(), declared);
    if (result < 0) return failure(result);
    // One thread and no reordering delay: a picture leaves the decoder as soon as it is whole.
    decoder->thread_count = 1;
    decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
    // A picture past the limits is refused where its size is first read (max_pixels), or at the
    // latest when its buffer is asked for: never is a buffer of that size made.
    decoder->max_pixels = kMaxPicturePixels;
    decoder->opaque = this;
    decoder->get_buffer2 = &StreamSession::pictureBuffer;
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
        packetArrived();
        result = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        // A damaged packet costs its picture, not the stream; the read limit catches a stream of nothing else.
        if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) return failure(result);
        while (avcodec_receive_frame(decoder.get(), picture.get()) == 0) {
            const auto now = Clock::now();
            m_waiting = Waiting::Frame;
            m_deadline = now + m_limits.read;
            sink(*picture, now);
            av_frame_unref(picture.get());
        }
        if (auto refused = refusal()) return *refused;
        if (m_stopping) return "stopped";
    }
}

}  // namespace media
