#include "command/HttpUpload.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command/FormBody.h"
#include "command/HttpClient.h"
#include "command/TransportError.h"
#include "command/TransportTexts.h"
#include "platform/Text.h"
#include "platform/Timing.h"
#include "platform/ui/MessageHook.h"

namespace command {
namespace {

constexpr std::size_t kTagSize = 8;

struct FileReadError {
    int cause;
};

// The whole file; false when it cannot be opened or is empty. A file that
// opens but then fails to read throws FileReadError.
bool readWholeFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Sized once: growing a buffer of many megabytes step by step costs more
    // than the transfer itself.
    std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0)) throw FileReadError{errno};
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), size);
    if (in.bad()) throw FileReadError{errno};
    out.resize(static_cast<std::size_t>(in.gcount()));  // a file that shrank meanwhile
    return !out.empty();
}

http::Settings uploadSettings(platform::Millis connect) {
    http::Settings s;
    s.connectTimeout = connect;
    s.idleTimeout = platform::timing().httpReceive;
    return s;
}

void ignoreBody(std::string_view) {}

// Both uploads report what ends them in a message box, then return false.
template <typename Transfer>
bool reportingFailures(Transfer transfer) {
    char text[256];
    try {
        return transfer();
    } catch (const FileReadError& e) {
        std::snprintf(text, sizeof text, texts::kUploadFileFailFormat, e.cause);
    } catch (const TransportError& e) {
        std::string cut(platform::cutUtf8(e.what(), texts::kUploadClientTextMax));
        std::snprintf(text, sizeof text, texts::kUploadClientFailFormat, cut.c_str());
    } catch (const std::exception&) {
        std::snprintf(text, sizeof text, texts::kUploadOtherFailFormat, errno);
    }
    platform::ui::ShowMessage(text);
    return false;
}

}  // namespace

bool UploadFileHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName) {
    if (path.empty() || fileName.empty()) return false;
    std::string file;
    return reportingFailures([&] {
        if (!readWholeFile(path, file)) return false;
        http::HttpRequest request(endpoint, uploadSettings(platform::timing().uploadFileConnect));
        request.addHeader("Content-Type:");
        return request.post(kUploadFilePath + ToUtf8(fileName), file, ignoreBody) == 200;
    });
}

bool UploadImageHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName) {
    std::string file;
    std::string target = kUploadImagePath + ToUtf8(fileName);
    return reportingFailures([&] {
        if (!readWholeFile(path, file)) return false;
        std::string tag = MakeImageTag();
        std::string body;
        body.reserve(kTagSize + kImagePieceSize);
        std::size_t offset = 0;
        {
            http::HttpRequest pieces(endpoint, uploadSettings(platform::timing().uploadImageConnect));
            pieces.addHeader("Content-Type:");
            for (; file.size() - offset >= kImagePieceSize; offset += kImagePieceSize) {
                body.assign(tag).append(file, offset, kImagePieceSize);
                pieces.post(target, body, ignoreBody);  // only the last request's status counts
            }
        }
        http::HttpRequest last(endpoint, uploadSettings(platform::timing().uploadImageConnect));
        last.addHeader("Content-Type:");
        body.assign(tag).append(file, offset, std::string::npos);
        return last.post(target, body, ignoreBody) == 200;
    });
}

std::string MakeImageTag(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    auto sinceEpoch = now.time_since_epoch();
    auto seconds = static_cast<std::uint32_t>(duration_cast<std::chrono::seconds>(sinceEpoch).count());
    auto millis = static_cast<std::uint32_t>(duration_cast<milliseconds>(sinceEpoch).count() % 1000);
    std::uint32_t seed = seconds * 1000000u + millis * 1000u;
    // The C runtime's rand(): one step of its linear congruential generator.
    std::uint32_t next = seed * 214013u + 2531011u;
    unsigned value = ((next >> 16) & 0x7FFF) % 65535;
    char tag[16];
    std::snprintf(tag, sizeof tag, "IMG_%04x", value);
    return tag;
}

std::string MakeImageTag() { return MakeImageTag(std::chrono::system_clock::now()); }

}  // namespace command
