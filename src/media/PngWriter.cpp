/*
 * Encodes a BGRA frame as PNG bytes in memory. After checking the frame's size against its pixel
 * buffer, it opens the PNG encoder for RGB24, converts the frame into a new RGB24 picture with a
 * same-size scaler, then sends that picture followed by a flush and gathers the packets until the
 * encoder reports the end. Any failure returns empty bytes and sets `error`; the owning pointers
 * release the context, picture, packet and scaler on every return.
 */
#include "media/PngWriter.h"

#include <memory>

#include "media/AvFree.h"
#include "media/StreamErrors.h"

namespace media {
std::vector<std::uint8_t> PngWriter::encode(const Frame& frame, std::string& error) {
    // The rows must all fit in the buffer before they are read: for example, a stride of 2560 and
    // a height of 480 need at least 1228800 bytes.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() < static_cast<std::size_t>(frame.stride) * static_cast<std::size_t>(frame.height)) {
        error = "empty picture";
        return {};
    }
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PNG);
    if (codec == nullptr) {
        error = "no PNG encoder";
        return {};
    }
    CodecPtr encoder(avcodec_alloc_context3(codec));
    FramePtr picture(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!encoder || !picture || !packet) {
        error = "out of memory";
        return {};
    }
    encoder->width = frame.width;
    encoder->height = frame.height;
    encoder->pix_fmt = AV_PIX_FMT_RGB24;  // the picture is opaque: no alpha channel in the file
    encoder->time_base = AVRational{1, 25};
    int result = avcodec_open2(encoder.get(), codec, nullptr);
    if (result < 0) {
        error = StreamErrors::describe(result);
        return {};
    }

    picture->width = frame.width;
    picture->height = frame.height;
    picture->format = AV_PIX_FMT_RGB24;
    result = av_frame_get_buffer(picture.get(), 0);
    if (result < 0) {
        error = StreamErrors::describe(result);
        return {};
    }
    // Source and destination are the same size, so point sampling only reorders the channels and
    // drops the fourth byte of each pixel.
    ScalerPtr scaler(sws_getContext(frame.width, frame.height, AV_PIX_FMT_BGRA, frame.width, frame.height,
                                    AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) {
        error = "cannot convert the picture";
        return {};
    }
    const std::uint8_t* source[4] = {frame.pixels.data(), nullptr, nullptr, nullptr};
    const int sourceStride[4] = {frame.stride, 0, 0, 0};
    sws_scale(scaler.get(), source, sourceStride, 0, frame.height, picture->data, picture->linesize);

    result = avcodec_send_frame(encoder.get(), picture.get());
    // The null frame flushes the encoder, so the loop below ends on AVERROR_EOF once every packet
    // is out, not on EAGAIN.
    if (result >= 0) result = avcodec_send_frame(encoder.get(), nullptr);
    std::vector<std::uint8_t> bytes;
    while (result >= 0) {
        result = avcodec_receive_packet(encoder.get(), packet.get());
        if (result < 0) break;
        bytes.insert(bytes.end(), packet->data, packet->data + packet->size);
        av_packet_unref(packet.get());
    }
    // Success needs both the end-of-stream result and at least one byte; any other result or empty
    // output is described as the error.
    if (result != AVERROR_EOF || bytes.empty()) {
        error = StreamErrors::describe(result);
        return {};
    }
    return bytes;
}

}  // namespace media
