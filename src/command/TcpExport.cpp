#include "command/TcpExport.h"

#include "command/TcpChannel.h"
#include "command/TcpFrames.h"
#include "command/TransportTexts.h"
#include "platform/ReplacingFile.h"
#include "platform/Timing.h"
#include "platform/ui/MessageHook.h"

namespace command {
namespace {

using Result = tcp::FrameReceiver::Result;
using Clock = tcp::FrameReceiver::Clock;

// Waits of the packet loop that may pass without a byte before giving up.
constexpr int kEmptyWaitsMax = 7;

bool fail(const char* text) {
    platform::ui::ShowMessage(text);
    return false;
}

// The file's failure: the fixed text, then where and why.
bool failFile(const platform::ReplacingFile& file, const std::string& path) {
    platform::ui::ShowMessage(std::string(texts::kExportCreateFail) + " " + path + ": " + file.reason());
    return false;
}

// The start reply, judged in the protocol's order; nullptr when it allows the export.
const char* judgeStartReply(const tcp::ExportStartReply& reply, std::uint8_t kind) {
    if (reply.kind != kind) return texts::kExportRecvErr;
    if (reply.step != tcp::kExportStart) return texts::kExportTypeErr;
    if (reply.status == tcp::kExportOtherClient) return texts::kExportOtherClient;
    if (reply.status == tcp::kExportCannotStart) return texts::kExportCannotStart;
    if (!reply.sized) return texts::kExportRecvErr;
    if (reply.fileSize > tcp::ExportFileMax(kind)) return texts::kExportTooLarge;
    return nullptr;
}

// Packets come numbered up to the announced count, never going back; a
// number may come again only with data (the size check bounds those), so a
// device repeating an empty packet cannot keep the export going for ever.
class PacketOrder {
public:
    bool admits(const tcp::ExportDataPacket& packet, std::uint32_t count) {
        if (packet.number > count) return false;
        if (m_seen && packet.number < m_last) return false;
        if (m_seen && packet.number == m_last && packet.data.empty()) return false;
        m_seen = true;
        m_last = packet.number;
        return true;
    }

private:
    bool m_seen = false;
    std::uint32_t m_last = 0;
};

// The next data packet; nullptr on success, else the failure's text.
const char* receivePacket(tcp::FrameReceiver& receiver) {
    int emptyWaits = 0;
    for (;;) {
        std::uint64_t before = receiver.bytesReceived();
        Result r = receiver.receive(Clock::now() + platform::timing().tcpTransfer);
        if (r == Result::Frame) return nullptr;
        if (r != Result::Timeout) return texts::kExportRecvErr;
        emptyWaits = receiver.bytesReceived() == before ? emptyWaits + 1 : 0;
        if (emptyWaits >= kEmptyWaitsMax) return texts::kExportTimeout;
    }
}

}  // namespace

bool TcpExport(const TcpEndpoint& endpoint, const std::string& path, std::uint8_t kind, const TransferProgress& progress,
               platform::OutputPath pathKind) {
    platform::TcpSocket socket = TcpConnect(endpoint);
    if (!socket.valid()) return fail(texts::kExportConnectFail);

    std::string start = tcp::BuildExportStartRequest(kind);
    if (!socket.sendAll(start.data(), start.size())) return fail(texts::kExportSendFail);

    tcp::FrameReceiver startReceiver(socket, tcp::kExportStartMinLength, tcp::kExportStartReplyMax);
    if (startReceiver.receive(Clock::now() + platform::timing().tcpTransfer) != Result::Frame)
        return fail(texts::kExportRecvErr);
    tcp::ExportStartReply reply = tcp::ReadExportStartReply(startReceiver.frame());
    if (const char* refused = judgeStartReply(reply, kind)) return fail(refused);

    platform::ReplacingFile file(path, pathKind);
    if (!file.ok()) return failFile(file, path);

    // A device with nothing to export announces no packets, and no bytes.
    if (reply.packetCount == 0)
        return reply.fileSize != 0 ? fail(texts::kExportRecvErr) : file.commit() || failFile(file, path);

    tcp::FrameReceiver receiver(socket, tcp::kExportDataMinLength, tcp::kExportPacketMax,
                                tcp::FrameReceiver::Reading::RestOfConnection);
    std::uint64_t written = 0;
    PacketOrder order;
    for (;;) {
        if (const char* failure = receivePacket(receiver)) return fail(failure);
        tcp::ExportDataPacket packet;
        if (tcp::ReadExportDataPacket(receiver.frame(), packet) != tcp::FrameStatus::Ok)
            return fail(texts::kExportRecvErr);
        if (packet.step != tcp::kExportData) return fail(texts::kExportTypeErr);
        if (!order.admits(packet, reply.packetCount)) return fail(texts::kExportRecvErr);
        // The cap of the start reply holds for what actually arrives, too.
        written += packet.data.size();
        if (written > tcp::ExportFileMax(kind)) return fail(texts::kExportTooLarge);
        if (written > reply.fileSize) return fail(texts::kExportRecvErr);

        // Acknowledged before it is written: the device sends the next packet
        // while this one goes to the disk. A failed write still fails the export.
        bool last = packet.number == reply.packetCount;
        std::string ack = tcp::BuildExportDataAck(kind, last);
        if (!socket.sendAll(ack.data(), ack.size())) return fail(texts::kExportSendFail);
        if (!file.write(packet.data.data(), packet.data.size())) return failFile(file, path);
        if (progress) progress(written, reply.fileSize);
        if (last && written != reply.fileSize) return fail(texts::kExportRecvErr);
        if (last) return file.commit() || failFile(file, path);
    }
}

}  // namespace command
