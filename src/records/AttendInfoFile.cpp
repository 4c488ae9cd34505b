/*
 * Parses attendance files. AttendRecordsOffset finds where records start from the 12-byte header,
 * and ReadAttendPiece decodes consecutive 60-byte records and hands each to the sink. The two
 * readers feed it either bytes already in memory or a file read in 300000-byte pieces into one
 * reused buffer, so a sink must copy a record's card before the next piece overwrites it.
 */
#include "records/AttendInfoFile.h"

#include <fstream>
#include <vector>

#include "records/RecordBytes.h"
#include "platform/Text.h"

namespace records {

std::uint64_t AttendRecordsOffset(std::string_view header, std::uint64_t fileSize) {
    if (header.size() < kAttendHeaderSize || fileSize < kAttendHeaderSize) return 0;
    // Records start after the header and the block of length L; e.g. L=100 puts them at 112, and 0
    // is returned when 112 exceeds the file size.
    std::uint64_t offset = kAttendHeaderSize + std::uint64_t{U32At(header.data() + kAttendBlockLengthOffset)};
    return offset <= fileSize ? offset : 0;
}

void ReadAttendPiece(std::string_view piece, const AttendRecordSink& sink) {
    // Steps 60 bytes at a time while a whole record remains; e.g. 130 bytes give two records and
    // the last 10 are dropped.
    for (; piece.size() >= kAttendRecordSize; piece.remove_prefix(kAttendRecordSize)) {
        const char* r = piece.data();
        AttendFileRecord record;
        // The time is the record's first four bytes, read unsigned and then taken as signed.
        record.time = static_cast<std::int32_t>(U32At(r));
        record.card = platform::fieldText(r + kAttendCardOffset, kAttendCardSize);
        record.state = static_cast<std::uint8_t>(r[kAttendStateOffset]);
        sink(record);
    }
}

void ReadAttendInfo(std::string_view bytes, const AttendRecordSink& sink) {
    std::uint64_t offset = AttendRecordsOffset(bytes, bytes.size());
    // Any good offset is at least 12, so 0 can only mean a short header or a block running past
    // the end.
    if (offset == 0) return;
    // pieces hold whole records, so the bytes in memory read as one piece
    ReadAttendPiece(bytes.substr(static_cast<std::size_t>(offset)), sink);
}

bool ReadAttendInfoFile(const std::string& path, const AttendRecordSink& sink) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0) return true;
    std::vector<char> buffer(kAttendPieceSize);
    // Only the header is read first; gcount gives its real length when the file is shorter than 12
    // bytes.
    in.read(buffer.data(), kAttendHeaderSize);
    std::uint64_t offset = AttendRecordsOffset({buffer.data(), static_cast<std::size_t>(in.gcount())},
                                               static_cast<std::uint64_t>(size));
    if (offset == 0) return true;
    // The piece size is a multiple of 60, so every full read from here ends on a record boundary
    // and no record is split between pieces.
    in.seekg(static_cast<std::streamoff>(offset));
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        std::size_t got = static_cast<std::size_t>(in.gcount());
        // A short last read sets failbit, but its gcount bytes are still decoded; the loop then
        // ends on the next test of the stream.
        if (got == 0) break;
        ReadAttendPiece({buffer.data(), got}, sink);
    }
    return true;
}

std::string_view AttendStateText(std::uint8_t state) {
    switch (state) {
    case kStateSignIn: return "签到";
    case kStateSignOut: return "签退";
    default: return "";
    }
}

}  // namespace records
