#include "command/HttpUpload.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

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
constexpr long kUploadBufferSize = 1 << 20;

struct FileReadError {
    int cause;
};

// A whole file in memory, read without first zero-filling its buffer: for a
// large image that fill costs as much as the transfer.
class FileBytes {
public:
    // False when the file cannot be opened or is empty. A file that opens but
    // then fails to read throws FileReadError.
    bool read(const std::string& path) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return false;
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return false;
        std::streamoff size = in.tellg();
        if (size < 0 || !in.seekg(0)) throw FileReadError{errno};
        m_data.reset(new char[static_cast<std::size_t>(size)]);
        in.read(m_data.get(), size);
        if (in.bad()) throw FileReadError{errno};
        m_size = static_cast<std::size_t>(in.gcount());  // a file that shrank meanwhile
        return m_size > 0;
    }
    std::string_view bytes() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_size = 0;
};

http::Settings uploadSettings(platform::Millis connect) {
    http::Settings s;
    s.connectTimeout = connect;
    s.idleTimeout = platform::timing().httpReceive;
    // files go out in large writes; the client's 64 KiB default makes a
    // write call of every 64 KiB the slow end of an upload
    s.uploadBuffer = kUploadBufferSize;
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
    FileBytes file;
    return reportingFailures([&] {
        if (!file.read(path)) return false;
        http::HttpRequest request(endpoint, uploadSettings(platform::timing().uploadFileConnect));
        request.addHeader("Content-Type:");
        return request.post(kUploadFilePath + ToUtf8(fileName), file.bytes(), ignoreBody) == 200;
    });
}

bool UploadImageHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName) {
    FileBytes image;
    std::string target = kUploadImagePath + ToUtf8(fileName);
    return reportingFailures([&] {
        if (!image.read(path)) return false;
        std::string_view file = image.bytes();
        std::string tag = MakeImageTag();
        std::string body;
        body.reserve(kTagSize + kImagePieceSize);
        std::size_t offset = 0;
        {
            http::HttpRequest pieces(endpoint, uploadSettings(platform::timing().uploadImageConnect));
            pieces.addHeader("Content-Type:");
            for (; file.size() - offset >= kImagePieceSize; offset += kImagePieceSize) {
                body.assign(tag).append(file.substr(offset, kImagePieceSize));
                pieces.post(target, body, ignoreBody);  // only the last request's status counts
            }
        }
        http::HttpRequest last(endpoint, uploadSettings(platform::timing().uploadImageConnect));
        last.addHeader("Content-Type:");
        body.assign(tag).append(file.substr(offset));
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
