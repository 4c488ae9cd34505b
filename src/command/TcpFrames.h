#pragma once
// Frames of the port-60005 TCP protocol. Every message in both directions:
//
//   offset 0  u32 L     bytes after the length field (little-endian)
//   offset 4  u8  type  0 command, 3 upload, 2/4/5 export kind
//
//   command      L = n + 2 | 0 | n bytes of XML | 0
//   upload data  L = d + 10 | 3 | u32 packet (from 1) | u32 d | d bytes | 0
//   upload ack   L | 3 | status (1 = accepted)
//   export start request  L = 3 | kind | 1 | 0
//   export start reply    L | kind | 1 | status | u32 file size | u32 packet count
//   export data packet    L | any | 2 | u32 packet number | u32 m | m bytes
//   export data ack       L = 4 | kind | 2 | last | 0
//
// Readers take whole frames from bytes a device sent: nothing is read before
// its length has been checked against the frame and against a named maximum.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace command::tcp {

inline constexpr std::size_t kLengthSize = 4;
inline constexpr std::size_t kTypeOffset = 4;
inline constexpr std::size_t kPayloadOffset = 5;

enum FrameType : std::uint8_t {
    kFrameCommand = 0,
    kFrameUpload = 3,
};

enum ExportKind : std::uint8_t {
    kExportLog = 2,
    kExportPersonnel = 4,
    kExportAttendance = 5,
};

enum ExportStep : std::uint8_t {
    kExportStart = 1,
    kExportData = 2,
};

enum ExportStatus : std::uint8_t {
    kExportOtherClient = 2,   // another client is exporting
    kExportCannotStart = 3,
};

inline constexpr std::uint8_t kUploadAccepted = 1;

inline constexpr std::size_t kUploadPacketSize = 65536;
inline constexpr std::uint32_t kExportFileMax = 20971520;  // 20 MiB

// The receive buffers: frames larger than these are refused.
inline constexpr std::size_t kCommandReplyMax = 10240;
inline constexpr std::size_t kAnnounceReplyMax = 2048;
inline constexpr std::size_t kUploadAckMax = 1024;
inline constexpr std::size_t kExportStartReplyMax = 263173;
inline constexpr std::size_t kExportPacketMax = 262144;

// The smallest L each received frame can have and still hold its fields.
inline constexpr std::uint32_t kCommandMinLength = 2;       // type + trailing zero
inline constexpr std::uint32_t kUploadAckMinLength = 2;     // type + status
// A start reply is judged by kind, step and status before its size and count
// are needed, so a refusal too short for them still says what it refuses.
inline constexpr std::uint32_t kExportStartMinLength = 3;    // kind, step, status
inline constexpr std::uint32_t kExportStartFullLength = 11;  // ... size, count
inline constexpr std::uint32_t kExportDataMinLength = 10;   // kind, step, number, m

enum class FrameStatus { Ok, Incomplete, Malformed };

struct FrameCheck {
    FrameStatus status;
    std::size_t size;  // Ok: bytes of the whole frame (L + 4)
};

// Looks at the first frame in bytes: Ok once all L + 4 bytes are there,
// Incomplete before, Malformed when L < minLength or L + 4 > maxFrame.
FrameCheck CheckFrame(std::string_view bytes, std::uint32_t minLength, std::size_t maxFrame);

std::uint32_t ReadU32(std::string_view bytes, std::size_t offset);
void AppendU32(std::string& out, std::uint32_t value);

std::string BuildCommandFrame(std::string_view xml);
std::string BuildUploadDataFrame(std::uint32_t packet, std::string_view data);
// An upload data frame built in place: the data already stands at
// kUploadDataOffset of frame (which holds kUploadDataOffset + size + 1 bytes);
// writes the header and the closing zero around it and returns the frame's length.
inline constexpr std::size_t kUploadDataOffset = 13;
std::size_t FrameUploadData(char* frame, std::uint32_t packet, std::size_t size);
std::string BuildExportStartRequest(std::uint8_t kind);
std::string BuildExportDataAck(std::uint8_t kind, bool last);

// The readers below take frames that passed CheckFrame with their own minimum.

// The XML text of a whole command frame (L - 2 bytes from offset 5).
std::string_view ReadCommandFrameXml(std::string_view frame);

// A whole upload acknowledgement: type 3 and status 1.
bool IsUploadAccepted(std::string_view frame);

struct ExportStartReply {
    std::uint8_t kind = 0;
    std::uint8_t step = 0;
    std::uint8_t status = 0;
    bool sized = false;  // the frame holds the two fields below
    std::uint32_t fileSize = 0;
    std::uint32_t packetCount = 0;
};
ExportStartReply ReadExportStartReply(std::string_view frame);

struct ExportDataPacket {
    std::uint8_t step = 0;
    std::uint32_t number = 0;
    std::string_view data;
};
// Malformed when the data length runs beyond the frame.
FrameStatus ReadExportDataPacket(std::string_view frame, ExportDataPacket& out);

}  // namespace command::tcp
