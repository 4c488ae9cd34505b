#include "media/FrameSlot.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}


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

// Converted pictures come back here when their last reader lets go, so that a playing panel
// does not take a fresh buffer from the heap, zeroed and faulted in, for every frame it paints.
// One is enough: a reader holds the picture it paints while the next one is converted.
struct FrameSlot::Recycled {
    static constexpr std::size_t kKept = 1;
    std::mutex mutex;
    std::vector<std::unique_ptr<Frame>> frames;
};

FrameSlot::FrameSlot()
    : m_picture(av_frame_alloc()), m_source(av_frame_alloc()), m_recycled(std::make_shared<Recycled>()) {}

FrameSlot::~FrameSlot() {
    av_frame_free(&m_picture);
    av_frame_free(&m_source);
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
    std::unique_lock lock(m_mutex);
    if (!m_arrived.wait_for(lock, timeout, [&] { return m_number > after; })) return nullptr;
    const std::uint64_t number = m_number;
    const auto decodedAt = m_decodedAt;
    int outWidth = m_picture->width, outHeight = m_picture->height;
    fitWithin(outWidth, outHeight, width, height);
    std::lock_guard convertLock(m_convertMutex);
    if (m_converted && m_converted->number == number && m_converted->width == outWidth &&
        m_converted->height == outHeight)
        return m_converted;
    if (av_frame_ref(m_source, m_picture) < 0) return nullptr;
    lock.unlock();  // the decoding thread goes on while the picture is converted
    auto converted = convert(number, decodedAt, outWidth, outHeight);
    av_frame_unref(m_source);
    return converted;
}

std::shared_ptr<Frame> FrameSlot::blankFrame(int width, int height) const {
    std::unique_ptr<Frame> frame;
    {
        std::lock_guard lock(m_recycled->mutex);
        if (!m_recycled->frames.empty()) {
            frame = std::move(m_recycled->frames.back());
            m_recycled->frames.pop_back();
        }
    }
    if (!frame) frame = std::make_unique<Frame>();
    frame->width = width;
    frame->height = height;
    frame->stride = width * 4;
    // the scaler writes every byte: a recycled buffer of the same size is not cleared first
    frame->pixels.resize(static_cast<std::size_t>(frame->stride) * static_cast<std::size_t>(height));
    return std::shared_ptr<Frame>(frame.release(), [recycled = m_recycled](Frame* released) {
        std::unique_ptr<Frame> owned(released);
        std::lock_guard lock(recycled->mutex);
        if (recycled->frames.size() < Recycled::kKept) recycled->frames.push_back(std::move(owned));
    });
}

std::shared_ptr<const Frame> FrameSlot::convert(std::uint64_t number, std::chrono::steady_clock::time_point decodedAt,
                                                int width, int height) const {
    bool fullRange = false;
    const AVPixelFormat source = withoutFullRange(static_cast<AVPixelFormat>(m_source->format), fullRange);
    // at its own size a picture is only converted; made smaller, it is filtered rather than sampled
    const int method = width == m_source->width && height == m_source->height ? SWS_POINT : SWS_FAST_BILINEAR;
    m_scaler = sws_getCachedContext(m_scaler, m_source->width, m_source->height, source, width, height,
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
    auto frame = blankFrame(width, height);
    frame->number = number;
    frame->decodedAt = decodedAt;
    std::uint8_t* planes[4] = {frame->pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->stride, 0, 0, 0};
    sws_scale(m_scaler, m_source->data, m_source->linesize, 0, m_source->height, planes, strides);
    m_converted = frame;
    return frame;
}

}  // namespace media
