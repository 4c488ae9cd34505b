#include "command/LogDownload.h"

#include <optional>

#include "command/HttpClient.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "command/TransportError.h"
#include "command/TransportTexts.h"
#include "platform/ReplacingFile.h"
#include "platform/Timing.h"
#include "platform/ui/MessageHook.h"

namespace command {
namespace {

// Enough of the body to recognise the device's error texts.
constexpr std::size_t kErrorTextMax = 1999;

// Ends a body past the cap: the device may keep sending for ever.
struct LogTooLarge {};

// The device's error text the body consists of, as the user is told it; nullptr for a log.
const char* deviceErrorOf(const std::string& head, std::uint64_t size) {
    if (size > kErrorTextMax) return nullptr;
    std::string text(head.c_str());  // up to the first zero byte
    if (text == texts::kDeviceNoLogFile) return texts::kNoLogFile;
    if (text == texts::kDeviceNoTarGzip) return texts::kNoTarGzip;
    return nullptr;
}

}  // namespace

bool DownloadDeviceLog(const DeviceEndpoint& endpoint, const std::string& path, std::uint8_t kind) {
    if (endpoint.port == kTcpProtocolPort) return TcpExport(endpoint.tcp, path, kind);

    const platform::Timing& t = platform::timing();
    http::Settings settings;
    settings.connectTimeout = t.httpConnect;
    settings.retryBackoff = t.httpConnectBackoff;
    settings.idleTimeout = t.httpReceive;
    http::HttpRequest request(endpoint, settings);
    request.addHeader(kLogAcceptHeader);

    // The device is asked before the file is made: its answer decides whether
    // there is a file to make, and its message is shown even where none can be.
    std::optional<platform::ReplacingFile> file;
    auto openFile = [&] {
        file.emplace(path);
        if (!file->ok()) throw FileError("cannot create " + path + ": " + file->reason());
    };
    std::string head;
    std::uint64_t size = 0;
    // The same log over TCP is capped so; a larger body fails and its partial file goes.
    const std::uint64_t sizeMax = tcp::ExportFileMax(kind);
    long status = 0;
    try {
        status = request.get(kLogDownloadPath, [&](std::string_view piece) {
            if (request.responseCode() != 200) return;
            if (!file) openFile();
            if (head.size() < kErrorTextMax + 1) head.append(piece.substr(0, kErrorTextMax + 1 - head.size()));
            size += piece.size();
            if (size > sizeMax) throw LogTooLarge{};
            if (!file->write(piece.data(), piece.size()))
                throw FileError("cannot write " + path + ": " + file->reason());
        });
    } catch (const LogTooLarge&) {
        platform::ui::ShowMessage(texts::LogTooLargeText(sizeMax));
        return false;
    }
    if (status != 200) {
        platform::ui::ShowMessage(texts::HttpStatusText(status));
        return false;
    }
    if (const char* error = deviceErrorOf(head, size)) {
        platform::ui::ShowMessage(error);
        return false;
    }
    if (!file) openFile();  // an empty log is still a file
    if (!file->commit()) throw FileError("cannot write " + path + ": " + file->reason());
    return true;
}

}  // namespace command
