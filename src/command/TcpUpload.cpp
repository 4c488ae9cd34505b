/*
 * Uploads a local file to a device in two steps, each on its own connection. TcpUploadAnnounce
 * sends a command frame carrying the file's size and packet count, and maps the device's result
 * field to a code. TcpUploadData then streams the file as numbered data frames, waiting for each
 * acknowledgement before the next send, while it reads the following packet into a second buffer.
 * Both return UploadResult codes, which UploadResultText turns into status text.
 */
#include "command/TcpUpload.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "command/CommandCodes.h"
#include "command/CommandXml.h"
#include "command/TcpChannel.h"
#include "command/TcpFrames.h"
#include "platform/Timing.h"

namespace command {
namespace {

using Result = tcp::FrameReceiver::Result;
using Clock = tcp::FrameReceiver::Clock;


// Lets unique_ptr close the file on every return path; the deleter runs only for a non-null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::string& path) { return File(std::fopen(path.c_str(), "rb")); }

// The file's length, or -1 when it cannot be told.
long long fileLength(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long long n = std::ftell(f);
    // Rewinds so that the caller's later reads start from the first byte.
    std::rewind(f);
    return n;
}

}  // namespace

int TcpUploadAnnounce(const TcpEndpoint& endpoint, const std::string& path, const std::string& updateType) {
    platform::TcpSocket socket = TcpConnect(endpoint);
    if (!socket.valid()) return kUploadNoConnection;
    File file = openForReading(path);
    long long length = file ? fileLength(file.get()) : -1;
    // The device reads the size as a signed 32-bit number.
    if (length <= 0 || length > std::numeric_limits<std::int32_t>::max()) return kUploadBadFile;

    CommandParams params;
    params["updatetype"] = updateType;
    params["filesize"] = std::to_string(length);
    // Rounds up: 65536 bytes make 1 packet, and 65537 bytes make 2.
    params["totalpacket"] = std::to_string((length + tcp::kUploadPacketSize - 1) / tcp::kUploadPacketSize);

    tcp::SetProtocolLinger(socket);
    std::string frame = tcp::BuildCommandFrame(BuildCommandXml(MakeRequestCommand(kCodeUploadAnnounce, params)));
    if (!socket.sendAll(frame.data(), frame.size())) return kUploadSendFailed;

    tcp::FrameReceiver receiver(socket, tcp::kCommandMinLength, tcp::kAnnounceReplyMax);
    if (receiver.receive(Clock::now() + platform::timing().tcpReply) != Result::Frame) return kUploadReceiveFailed;
    DeviceCommand reply;
    if (!ParseCommandXml(tcp::ReadCommandFrameXml(receiver.frame()), reply)) return kUploadReceiveFailed;
    return reply.params["result"] == kResultSucceeded ? kUploadOk : kUploadRejected;
}

int TcpUploadData(const TcpEndpoint& endpoint, const std::string& path, const TransferProgress& progress) {
    platform::TcpSocket socket = TcpConnect(endpoint);
    if (!socket.valid()) return kUploadNoConnection;
    File file = openForReading(path);
    if (!file) return kUploadCannotOpen;
    // The length is measured only when progress is given. A length that cannot be told (-1)
    // reaches progress as a total of 0 through the clamp at the call.
    const long long total = progress ? fileLength(file.get()) : 0;
    std::uint64_t acknowledged = 0;

    // The file is read straight into two frames used in turn: the next packet
    // is read while the device takes the current one.
    std::string frames[2];
    for (auto& f : frames) f.assign(tcp::kUploadDataOffset + tcp::kUploadPacketSize + 1, '\0');
    auto readInto = [&file](std::string& frame) {
        return std::fread(frame.data() + tcp::kUploadDataOffset, 1, tcp::kUploadPacketSize, file.get());
    };
    int current = 0;
    std::size_t size = readInto(frames[current]);
    tcp::FrameReceiver receiver(socket, tcp::kUploadAckMinLength, tcp::kUploadAckMax,
                                tcp::FrameReceiver::Reading::RestOfConnection);
    for (std::uint32_t number = 1; size > 0; ++number) {
        std::string& frame = frames[current];
        std::size_t length = tcp::FrameUploadData(frame.data(), number, size);
        if (!socket.sendAll(frame.data(), length)) return kUploadSendFailed;

        const bool full = size == tcp::kUploadPacketSize;
        std::size_t next = full ? readInto(frames[1 - current]) : 0;
        // A zero read after a full packet means either the end of the file or an error, and only
        // ferror tells them apart. The error is reported only after the current packet's
        // acknowledgement.
        const bool readFailed = full && next == 0 && std::ferror(file.get());

        Result r = receiver.receive(Clock::now() + platform::timing().tcpTransfer);
        // An out-of-bounds acknowledgement frame counts as not acknowledged, while timeouts and
        // other receive outcomes count as receive failures.
        if (r == Result::Malformed) return kUploadNotAcknowledged;
        if (r != Result::Frame) return kUploadReceiveFailed;
        if (!tcp::IsUploadAccepted(receiver.frame())) return kUploadNotAcknowledged;
        acknowledged += size;
        if (progress) progress(acknowledged, static_cast<std::uint64_t>(std::max(total, 0LL)));

        // A short packet is the last one. A file of exactly 131072 bytes instead sends two full
        // packets and ends when the third read returns 0 and the loop condition fails.
        if (!full) return kUploadOk;
        if (readFailed) return kUploadCannotOpen;
        size = next;
        current = 1 - current;
    }
    return kUploadOk;
}

const char* UploadResultText(int code) {
    switch (code) {
    case kUploadOk: return "";
    case kUploadNoConnection: return "连接服务器失败，上传失败";
    case kUploadCannotOpen: return "打开文件失败，上传失败";
    case kUploadBadFile: return "上传文件有误，上传失败";
    case kUploadSendFailed: return "发送数据失败，上传失败";
    case kUploadReceiveFailed: return "接收数据失败，上传失败";
    case kUploadRejected: return "上传文件信息失败，上传失败";
    // Unknown codes, including kUploadNotAcknowledged, get the generic failure text.
    default: return "上传失败";
    }
}

}  // namespace command
