#include "media/FrameSlot.h"

#include <algorithm>

#include "media/AvFree.h"

namespace media {
namespace {

// The full-range "J" formats are deprecated in the scaler: it wants the plain format and the range apart.
AVPixelFormat withoutFullRange(AVPixelFormat format, bool& fullRange) {
    fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    default: fullRange = false; return format;
    }
}

// The picture's size scaled to fit the box, aspect kept, so that the reader draws it as it is;
// the picture's own without a box.
void fitWithin(int& width, int& height, int boxWidth, int boxHeight) {
    if (boxWidth <= 0 || boxHeight <= 0 || width <= 0 || height <= 0) return;
    const double scale = std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    width = std::max(1, static_cast<int>(width * scale + 0.5));
    height = std::max(1, static_cast<int>(height * scale + 0.5));
}

}  // namespace

FrameSlot::FrameSlot() : m_picture(av_frame_alloc()) {}

FrameSlot::~FrameSlot() {
    av_frame_free(&m_picture);
    sws_freeContext(m_scaler);
}

void FrameSlot::put(const AVFrame* frame, std::uint64_t number, std::chrono::steady_clock::time_point decodedAt) {
    {
        std::lock_guard lock(m_mutex);
        av_frame_unref(m_picture);
        if (av_frame_ref(m_picture, frame) < 0) return;
        m_number = number;
        m_decodedAt = decodedAt;
    }
    m_arrived.notify_all();
}

std::shared_ptr<const Frame> FrameSlot::newest(int width, int height) const {
    return take(0, std::chrono::milliseconds(0), width, height);
}

std::shared_ptr<const Frame> FrameSlot::waitNewer(std::uint64_t after, std::chrono::milliseconds timeout) const {
    return take(after, timeout, 0, 0);
}

std::shared_ptr<const Frame> FrameSlot::take(std::uint64_t after, std::chrono::milliseconds timeout, int width,
                                             int height) const {
    FramePtr picture;
    int outWidth = 0, outHeight = 0;
    std::uint64_t number = 0;
    std::chrono::steady_clock::time_point decodedAt;
    {
        std::unique_lock lock(m_mutex);
        if (!m_arrived.wait_for(lock, timeout, [&] { return m_number > after; })) return nullptr;
        number = m_number;
        decodedAt = m_decodedAt;
        outWidth = m_picture->width;
        outHeight = m_picture->height;
        fitWithin(outWidth, outHeight, width, height);
        {
            std::lock_guard convertLock(m_convertMutex);
            if (m_converted && m_converted->number == number && m_converted->width == outWidth &&
                m_converted->height == outHeight)
                return m_converted;
        }
        picture.reset(av_frame_clone(m_picture));
    }
    if (!picture) return nullptr;
    return convert(picture.get(), number, decodedAt, outWidth, outHeight);
}

std::shared_ptr<const Frame> FrameSlot::convert(AVFrame* picture, std::uint64_t number,
                                                std::chrono::steady_clock::time_point decodedAt, int width,
                                                int height) const {
    std::lock_guard lock(m_convertMutex);
    if (m_converted && m_converted->number >= number && m_converted->width == width && m_converted->height == height)
        return m_converted;
    bool fullRange = false;
    const AVPixelFormat source = withoutFullRange(static_cast<AVPixelFormat>(picture->format), fullRange);
    // at its own size a picture is only converted; made smaller, it is filtered rather than sampled
    const int method = width == picture->width && height == picture->height ? SWS_POINT : SWS_FAST_BILINEAR;
    m_scaler = sws_getCachedContext(m_scaler, picture->width, picture->height, source, width, height,
                                    AV_PIX_FMT_BGRA, method, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr) return nullptr;
    if (fullRange) {
        int* inTable = nullptr;
        int* outTable = nullptr;
        int inRange = 0, outRange = 0, brightness = 0, contrast = 0, saturation = 0;
        sws_getColorspaceDetails(m_scaler, &inTable, &inRange, &outTable, &outRange, &brightness, &contrast,
                                 &saturation);
        sws_setColorspaceDetails(m_scaler, inTable, 1, outTable, outRange, brightness, contrast, saturation);
    }
    auto frame = std::make_shared<Frame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    frame->pixels.resize(static_cast<std::size_t>(frame->stride) * static_cast<std::size_t>(frame->height));
    frame->number = number;
    frame->decodedAt = decodedAt;
    std::uint8_t* planes[4] = {frame->pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->stride, 0, 0, 0};
    sws_scale(m_scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
    m_converted = frame;
    return frame;
}

}  // namespace media
