/*
 * Sends upgrade packages to a device as HTTP POST bodies that are read from disk while they go
 * out. PackageReader opens the file once and serves pread pieces on demand. UploadFileHttp streams
 * the file whole, while UploadImageHttp sends 900 KiB slices, each led by one tag from
 * MakeImageTag, through imageBody. Both run inside reportingFailures, which turns a thrown
 * exception into one message box and a false result.
 */
#include "command/HttpUpload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "command/FormBody.h"
#include "command/HttpClient.h"
#include "command/TransportError.h"
#include "command/TransportTexts.h"
#include "platform/Text.h"
#include "platform/Timing.h"
#include "platform/ui/MessageHook.h"

namespace command {
namespace {

// The length of every tag MakeImageTag produces, "IMG_" plus four hex digits; each image request
// declares this many bytes ahead of its slice.
constexpr std::size_t kTagSize = 8;

struct FileReadError {
    int cause;
};

// The package, read piece by piece as the client sends it: however many
// devices receive one package at once, none holds a copy of it.
class PackageReader {
public:
    PackageReader() = default;
    ~PackageReader() {
        if (m_fd >= 0) ::close(m_fd);
    }
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    // False when the file cannot be opened or is empty.
    bool open(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        // When fstat fails or the path is not a regular file, m_fd stays open, so the destructor
        // still closes it.
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        m_size = static_cast<std::uint64_t>(st.st_size);
        return m_size > 0;
    }
    std::uint64_t size() const { return m_size; }

    // Fills into with the bytes from offset, up to max and the end. A file
    // that shrank or fails to read since it was opened throws FileReadError.
    std::size_t read(std::uint64_t offset, char* into, std::size_t max) const {
        // The bytes left past offset, capped by max; an offset at or past the end gives 0.
        // Example: size 100, offset 90 and max 64 read 10 bytes.
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(max, m_size - std::min(offset, m_size)));
        std::size_t got = 0;
        while (got < want) {
            ssize_t n = ::pread(m_fd, into + got, want - got, static_cast<off_t>(offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw FileReadError{n < 0 ? errno : EIO};
            got += static_cast<std::size_t>(n);
        }
        return got;
    }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// The body of one image request: the upload tag, then length bytes of the
// image from first. Progress counts image bytes.
http::BodySource imageBody(const std::string& tag, const PackageReader& image, std::uint64_t first,
                           std::uint64_t length, const TransferProgress& progress) {
    // offset counts request-body bytes: the first kTagSize come from the tag, the rest from the
    // image at first + (offset - tag size). With max 16384, the first call copies 8 tag bytes and
    // 16376 image bytes, and the next call, at offset 16384, reads from image byte first + 16376.
    // Progress reports the absolute file position, so it keeps rising across pieces.
    return [&tag, &image, first, length, &progress](std::uint64_t offset, char* into, std::size_t max) {
        std::size_t n = 0;
        if (offset < tag.size()) {
            n = std::min(max, tag.size() - static_cast<std::size_t>(offset));
            std::copy_n(tag.data() + offset, n, into);
            offset += n;
        }
        std::uint64_t at = offset - tag.size();
        std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(max - n, length - std::min(at, length)));
        std::size_t got = image.read(first + at, into + n, room);
        if (progress && got > 0) progress(first + at + got, image.size());
        return n + got;
    };
}

// There is no total timeout, so only httpReceive without a byte ends a long upload. A failed
// connect is retried once with no pause, since retryBackoff stays 0.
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
    // The first exception ends the transfer, so there is one message per upload. A false returned
    // without throwing, as for a refused status or a file that cannot be opened, shows none.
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

// Rejects the blank, every control byte below it and DEL. Bytes from 0x80 up pass, so a UTF-8 name
// fits, and an empty name passes here.
bool FitsRequestLine(std::string_view fileName) {
    constexpr unsigned char kDelete = 0x7f;
    for (char c : fileName) {
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == kDelete) return false;
    }
    return true;
}

bool UploadFileHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName,
                    const TransferProgress& progress, long* httpStatus) {
    long ignored = 0;
    long& status = httpStatus ? *httpStatus : ignored;
    if (path.empty() || fileName.empty()) return false;
    PackageReader file;
    return reportingFailures([&] {
        if (!file.open(path)) return false;
        http::HttpRequest request(endpoint, uploadSettings(platform::timing().uploadFileConnect));
        // An empty Content-Type removes the client's own header, so the body goes without one.
        request.addHeader("Content-Type:");
        auto body = [&](std::uint64_t offset, char* into, std::size_t max) {
            std::size_t n = file.read(offset, into, max);
            if (progress && n > 0) progress(offset + n, file.size());
            return n;
        };
        status = request.post(kUploadFilePath + ToUtf8(fileName), file.size(), body, ignoreBody);
        return status == 200;
    });
}

bool UploadImageHttp(const DeviceEndpoint& endpoint, const std::string& path, const std::string& fileName,
                     const TransferProgress& progress, long* httpStatus) {
    long ignored = 0;
    long& status = httpStatus ? *httpStatus : ignored;
    PackageReader image;
    std::string target = kUploadImagePath + ToUtf8(fileName);
    return reportingFailures([&] {
        if (!image.open(path)) return false;
        const std::uint64_t size = image.size();
        // One tag per upload: every request of this image is led by the same eight bytes.
        std::string tag = MakeImageTag();
        std::uint64_t offset = 0;
        {
            // The block closes this connection before the last request opens its own. Example: a
            // 2,000,000-byte image sends pieces at 0 and 921600 here, leaving 156800 bytes for the
            // last request. An image of exactly 1843200 bytes ends with a request that carries
            // only the tag.
            http::HttpRequest pieces(endpoint, uploadSettings(platform::timing().uploadImageConnect));
            pieces.addHeader("Content-Type:");
            // a piece the device refused is a hole in its image: the upload has failed
            for (; size - offset >= kImagePieceSize; offset += kImagePieceSize)
                if ((status = pieces.post(target, kTagSize + kImagePieceSize,
                                          imageBody(tag, image, offset, kImagePieceSize, progress), ignoreBody)) != 200)
                    return false;
        }
        http::HttpRequest last(endpoint, uploadSettings(platform::timing().uploadImageConnect));
        last.addHeader("Content-Type:");
        std::uint64_t rest = size - offset;
        status = last.post(target, kTagSize + rest, imageBody(tag, image, offset, rest, progress), ignoreBody);
        bool accepted = status == 200;
        // A last request with no image bytes makes imageBody report nothing, so completion is
        // reported here.
        if (accepted && progress && rest == 0) progress(size, size);
        return accepted;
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
    // The mask gives 0..32767, which % 65535 never changes, so %04x prints four digits and the tag
    // is kTagSize long.
    unsigned value = ((next >> 16) & 0x7FFF) % 65535;
    char tag[16];
    std::snprintf(tag, sizeof tag, "IMG_%04x", value);
    return tag;
}

std::string MakeImageTag() { return MakeImageTag(std::chrono::system_clock::now()); }

}  // namespace command
