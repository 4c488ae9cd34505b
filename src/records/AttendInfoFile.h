#pragma once
// The terminal's attendance records ("attendinfo"), little-endian: a 12-byte
// header whose second word L is the length of a block after it, the block,
// then 60-byte records up to the end of the file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace records {

inline constexpr std::size_t kAttendHeaderSize = 12;
inline constexpr std::size_t kAttendBlockLengthOffset = 4;
inline constexpr std::size_t kAttendRecordSize = 60;
inline constexpr std::size_t kAttendCardOffset = 4;
inline constexpr std::size_t kAttendCardSize = 40;
inline constexpr std::size_t kAttendStateOffset = 44;
// The file is read this much at a time: a file of millions of records is
// never held whole.
inline constexpr std::size_t kAttendPieceSize = 300000;
static_assert(kAttendPieceSize % kAttendRecordSize == 0, "a piece ends with a whole record");

inline constexpr std::uint8_t kStateSignIn = 1;
inline constexpr std::uint8_t kStateSignOut = 2;

// One record as the file holds it; card points into the bytes read.
struct AttendFileRecord {
    std::int32_t time = 0;  // seconds; 0: no time
    std::string_view card;  // as stored (GBK or ASCII)
    std::uint8_t state = 0;
};

using AttendRecordSink = std::function<void(const AttendFileRecord&)>;

// Where the records start, from the header and the file's size: 0 when the
// header is short or its length runs past the end of the file.
std::uint64_t AttendRecordsOffset(std::string_view header, std::uint64_t fileSize);

// Each whole record of a piece, in order; a partial record at its end is left out.
void ReadAttendPiece(std::string_view piece, const AttendRecordSink& sink);

// The records of a whole file held in memory.
void ReadAttendInfo(std::string_view bytes, const AttendRecordSink& sink);

// The records of the file at path, read piece by piece; false when it cannot be opened.
bool ReadAttendInfoFile(const std::string& path, const AttendRecordSink& sink);

// "签到", "签退" or "".
std::string_view AttendStateText(std::uint8_t state);

}  // namespace records
