// The decoder module: FFmpeg and the stream client behind the one entry the
// program looks up when it first needs video. Everything else stays hidden.
#include "media/DecoderApi.h"
#include "media/PngWriter.h"
#include "media/StreamClient.h"

namespace media {
namespace {

class DecodedStream final : public VideoStream {
public:
    DecodedStream(const std::string& url, const StreamLimits& limits) : m_client(url, limits) {}
    void start(StreamRetries retries) override { m_client.start(retries); }
    void stop() override { m_client.stop(); }
    StreamStatus status() const override { return m_client.status(); }
    std::shared_ptr<const Frame> newestFrame() const override { return m_client.newestFrame(); }
    std::shared_ptr<const Frame> newestFrame(int width, int height) const override {
        return m_client.newestFrame(width, height);
    }
    std::shared_ptr<const Frame> waitForFrame(std::uint64_t after, std::chrono::milliseconds timeout) const override {
        return m_client.waitForFrame(after, timeout);
    }

private:
    StreamClient m_client;
};

std::unique_ptr<VideoStream> openStream(const std::string& url, const StreamLimits& limits) {
    return std::make_unique<DecodedStream>(url, limits);
}

}  // namespace
}  // namespace media

extern "C" __attribute__((visibility("default"))) const media::DecoderApi* devmgr_decoder_api() {
    static const media::DecoderApi api{media::kDecoderApiVersion, media::openStream, media::PngWriter::encode};
    return &api;
}
