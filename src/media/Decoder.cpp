/*
 * Loads the decoder module on first use and caches either its function table or the reason it
 * could not. openStream and encodePng forward to that table, or else fall back to a failed stream
 * or an error text.
 */
#include "media/Decoder.h"

#include <dlfcn.h>

#include <mutex>

#include "media/DecoderApi.h"
#include "media/StreamAddress.h"
#include "platform/ProgramParts.h"

namespace media {
namespace {

struct LoadedDecoder {
    const DecoderApi* api = nullptr;
    std::string error;  // why there is none
};

LoadedDecoder load() {
    const std::string path = platform::ProgramPart(kDecoderModule);
    if (path.empty()) return {nullptr, std::string("no video decoder: ") + kDecoderModule + " is not installed"};
    // never closed: its streams and frames live as long as the program
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return {nullptr, std::string("no video decoder: ") + ::dlerror()};
    // A missing entry symbol gives a null api and so the version message below.
    auto entry = reinterpret_cast<DecoderEntry>(::dlsym(module, kDecoderEntry));
    const DecoderApi* api = entry ? entry() : nullptr;
    // A table whose version differs from the program's is refused as well.
    if (!api || api->version != kDecoderApiVersion)
        return {nullptr, "no video decoder: " + path + " belongs to another version of devmgr"};
    return {api, {}};
}

const LoadedDecoder& decoder() {
    static std::once_flag once;
    static LoadedDecoder loaded;
    // call_once makes concurrent first uses load once. A failure is cached too and never retried.
    std::call_once(once, [] { loaded = load(); });
    return loaded;
}

// What a panel shows when there is no decoder to play with.
class UnavailableStream final : public VideoStream {
public:
    UnavailableStream(std::string url, std::string error) {
        // Only the masked form of the address is kept in the status.
        m_status.url = StreamAddress::masked(url);
        m_status.state = StreamState::Failed;
        m_status.error = std::move(error);
    }
    // Starting does nothing, so the stream stays Failed. Every frame query returns null.
    void start(StreamRetries) override {}
    void stop() override {}
    StreamStatus status() const override { return m_status; }
    std::shared_ptr<const Frame> newestFrame() const override { return nullptr; }
    std::shared_ptr<const Frame> newestFrame(int, int) const override { return nullptr; }
    std::shared_ptr<const Frame> waitForFrame(std::uint64_t, std::chrono::milliseconds) const override { return nullptr; }

private:
    StreamStatus m_status;
};

}  // namespace

std::unique_ptr<VideoStream> Decoder::openStream(const std::string& url, const StreamLimits& limits) {
    const LoadedDecoder& d = decoder();
    if (!d.api) return std::make_unique<UnavailableStream>(url, d.error);
    return d.api->openStream(url, limits);
}

std::vector<std::uint8_t> Decoder::encodePng(const Frame& frame, std::string& error) {
    const LoadedDecoder& d = decoder();
    if (!d.api) {
        error = d.error;
        return {};
    }
    return d.api->encodePng(frame, error);
}

}  // namespace media
