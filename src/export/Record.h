#pragma once
// One BIFF8 record: type, data, and the CONTINUE records that carry data past
// 8224 bytes ([MS-XLS] 2.1.4, 2.4.58). Each record kind derives from Record and
// supplies its fields' Decode and Encode.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/ByteReader.h"
#include "export/ByteWriter.h"

namespace xls {

enum class ParseStatus {
    Ok,
    WrongType,  // the bytes start with a record of another type
    Truncated,  // the record or one of its CONTINUE records runs past the bytes
    Malformed,  // the fields do not fit the record's data
};

struct ParseResult {
    ParseStatus status;
    std::size_t used;  // bytes of the record and its CONTINUE records; 0 unless Ok
    bool ok() const { return status == ParseStatus::Ok; }
};

// The data of a record with its CONTINUE pieces joined; breaks are the
// offsets in bytes at which each CONTINUE record's data starts.
struct RecordData {
    std::span<const std::uint8_t> bytes;
    std::span<const std::size_t> breaks;
};

// A text as BIFF stores it: 8-bit characters, or UTF-16LE bytes when wide.
struct StoredText {
    bool wide = false;
    std::string bytes;

    std::size_t characters() const { return wide ? bytes.size() / 2 : bytes.size(); }
    bool operator==(const StoredText&) const = default;
};

class Record {
public:
    explicit Record(std::uint16_t type) : m_type(type) {}
    virtual ~Record() = default;

    // Reads the record at the start of bytes and the CONTINUE records after it.
    virtual ParseResult ParseFrom(std::span<const std::uint8_t> bytes);
    // Appends the record, its data past 8224 bytes in CONTINUE records; returns the bytes written.
    virtual std::size_t SerializeTo(ByteWriter& out) const;
    // Data bytes over all pieces.
    virtual std::size_t ComputeDataSize() const;
    // Data bytes plus a four-byte header per piece.
    virtual std::size_t ComputeRecordSize() const;

    std::uint16_t type() const { return m_type; }

    // Type and data size at the start of bytes; false when fewer than four bytes.
    static bool PeekHeader(std::span<const std::uint8_t> bytes, std::uint16_t& type, std::uint16_t& size);

protected:
    virtual bool Decode(const RecordData& data) = 0;
    virtual void Encode(ByteWriter& out) const = 0;

    // [MS-XLS] 2.5.240 ShortXLUnicodeString: 1-byte count, flag, characters.
    static bool ReadShortText(ByteReader& in, StoredText& text);
    static void WriteShortText(ByteWriter& out, const StoredText& text);
    // [MS-XLS] 2.5.294 XLUnicodeString: 2-byte count, flag, characters.
    static bool ReadText(ByteReader& in, StoredText& text);
    static void WriteText(ByteWriter& out, const StoredText& text);
    static std::size_t ShortTextSize(const StoredText& text) { return 2 + text.bytes.size(); }
    static std::size_t TextSize(const StoredText& text) { return 3 + text.bytes.size(); }

private:
    std::uint16_t m_type;
};

}  // namespace xls
