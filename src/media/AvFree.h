/*
 * A single deleter type for std::unique_ptr, with one overload per FFmpeg object, so each alias
 * below frees its object through the matching library call.
 */
#pragma once
// Owning pointers to FFmpeg's objects, each freed by its library's own function.
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace media {

struct AvFree {
    // The av_*_free calls take the pointer's address and null it, but what they null here is only
    // the parameter copy.
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(AVDictionary* dict) const { av_dict_free(&dict); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using CodecPtr = std::unique_ptr<AVCodecContext, AvFree>;
using FramePtr = std::unique_ptr<AVFrame, AvFree>;
using PacketPtr = std::unique_ptr<AVPacket, AvFree>;
using DictPtr = std::unique_ptr<AVDictionary, AvFree>;
using ScalerPtr = std::unique_ptr<SwsContext, AvFree>;

}  // namespace media
