/*
 * Builds and reads the little-endian, length-prefixed frames of the TCP protocol. Builders write
 * the 4-byte length L, the type or kind byte, the fields and usually a closing zero. CheckFrame
 * decides when received bytes hold one whole frame within bounds. The readers then take fields at
 * fixed offsets, relying on CheckFrame having enforced each frame's own minimum L so that every
 * offset they touch lies inside the frame.
 */
#include "command/TcpFrames.h"

#include <algorithm>

namespace command::tcp {
namespace {

// Offsets inside the frames that carry more than a type byte.
constexpr std::size_t kUploadStatusOffset = 5;
constexpr std::size_t kExportStepOffset = 5;
constexpr std::size_t kExportStatusOffset = 6;
constexpr std::size_t kExportFileSizeOffset = 7;
constexpr std::size_t kExportPacketCountOffset = 11;
constexpr std::size_t kExportNumberOffset = 6;
constexpr std::size_t kExportDataSizeOffset = 10;
constexpr std::size_t kExportDataOffset = 14;

std::uint8_t byteAt(std::string_view bytes, std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); }

}  // namespace

std::uint32_t ReadU32(std::string_view bytes, std::size_t offset) {
    // Lowest byte first: the bytes 01 02 00 00 give 0x0201, which is 513.
    return static_cast<std::uint32_t>(byteAt(bytes, offset)) | static_cast<std::uint32_t>(byteAt(bytes, offset + 1)) << 8 |
           static_cast<std::uint32_t>(byteAt(bytes, offset + 2)) << 16 |
           static_cast<std::uint32_t>(byteAt(bytes, offset + 3)) << 24;
}

void AppendU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

FrameCheck CheckFrame(std::string_view bytes, std::uint32_t minLength, std::size_t maxFrame) {
    if (bytes.size() < kLengthSize) return {FrameStatus::Incomplete, 0};
    std::uint32_t length = ReadU32(bytes, 0);
    // L + 4 may not exceed maxFrame: with a maxFrame of 1024, L = 1020 is accepted and L = 1021 is
    // Malformed.
    if (length < minLength || length > maxFrame - kLengthSize) return {FrameStatus::Malformed, 0};
    std::size_t size = kLengthSize + length;
    if (bytes.size() < size) return {FrameStatus::Incomplete, 0};
    return {FrameStatus::Ok, size};
}

std::string BuildCommandFrame(std::string_view xml) {
    std::string frame;
    frame.reserve(xml.size() + 6);
    // L counts the type byte, the XML and the closing zero. A 4-byte XML gives L = 6 and a 10-byte
    // frame, which is why 6 extra bytes are reserved.
    AppendU32(frame, static_cast<std::uint32_t>(xml.size() + 2));
    frame += static_cast<char>(kFrameCommand);
    frame += xml;
    frame += '\0';
    return frame;
}

std::size_t FrameUploadData(char* frame, std::uint32_t packet, std::size_t size) {
    std::string header;
    // L = size + 10 covers the type, the packet number, the data size and the closing zero. The 13
    // header bytes exactly fill the space up to kUploadDataOffset, and for a 65536-byte packet the
    // return value is 65550, which equals L + 4.
    AppendU32(header, static_cast<std::uint32_t>(size + 10));
    header += static_cast<char>(kFrameUpload);
    AppendU32(header, packet);
    AppendU32(header, static_cast<std::uint32_t>(size));
    std::copy(header.begin(), header.end(), frame);
    frame[kUploadDataOffset + size] = '\0';
    return kUploadDataOffset + size + 1;
}

std::string BuildUploadDataFrame(std::uint32_t packet, std::string_view data) {
    std::string frame(kUploadDataOffset + data.size() + 1, '\0');
    std::copy(data.begin(), data.end(), frame.begin() + kUploadDataOffset);
    FrameUploadData(frame.data(), packet, data.size());
    return frame;
}

std::string BuildExportStartRequest(std::uint8_t kind) {
    std::string frame;
    AppendU32(frame, 3);
    frame += static_cast<char>(kind);
    frame += static_cast<char>(kExportStart);
    frame += '\0';
    return frame;
}

std::string BuildExportDataAck(std::uint8_t kind, bool last) {
    std::string frame;
    AppendU32(frame, 4);
    frame += static_cast<char>(kind);
    frame += static_cast<char>(kExportData);
    frame += static_cast<char>(last ? 1 : 0);
    frame += '\0';
    return frame;
}

std::string_view ReadCommandFrameXml(std::string_view frame) {
    return frame.substr(kPayloadOffset, ReadU32(frame, 0) - 2);
}

bool IsUploadAccepted(std::string_view frame) {
    return byteAt(frame, kTypeOffset) == kFrameUpload && byteAt(frame, kUploadStatusOffset) == kUploadAccepted;
}

ExportStartReply ReadExportStartReply(std::string_view frame) {
    ExportStartReply reply{byteAt(frame, kTypeOffset), byteAt(frame, kExportStepOffset),
                           byteAt(frame, kExportStatusOffset)};
    reply.sized = ReadU32(frame, 0) >= kExportStartFullLength;
    if (reply.sized) {
        reply.fileSize = ReadU32(frame, kExportFileSizeOffset);
        reply.packetCount = ReadU32(frame, kExportPacketCountOffset);
    }
    return reply;
}

FrameStatus ReadExportDataPacket(std::string_view frame, ExportDataPacket& out) {
    std::uint32_t m = ReadU32(frame, kExportDataSizeOffset);
    if (m > frame.size() - kExportDataOffset) return FrameStatus::Malformed;
    out.step = byteAt(frame, kExportStepOffset);
    out.number = ReadU32(frame, kExportNumberOffset);
    out.data = frame.substr(kExportDataOffset, m);
    return FrameStatus::Ok;
}

}  // namespace command::tcp
