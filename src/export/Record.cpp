/*
 * Turns a record's bytes into fields and back. ParseFrom reads the header, joins any Continue
 * records that follow into one buffer and hands it to the subclass's Decode. SerializeTo runs
 * Encode and splits data too long for one record into Continue pieces. ComputeRecordSize predicts
 * what SerializeTo writes by encoding once into a separate writer.
 */
#include "export/Record.h"

#include <algorithm>

#include "export/Biff8.h"

namespace xls {

bool Record::PeekHeader(std::span<const std::uint8_t> bytes, std::uint16_t& type, std::uint16_t& size) {
    if (bytes.size() < biff::kHeaderSize) return false;
    // Type then size, each 16 bits little-endian; the size counts only data bytes, not the header.
    type = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    size = static_cast<std::uint16_t>(bytes[2] | bytes[3] << 8);
    return true;
}

ParseResult Record::ParseFrom(std::span<const std::uint8_t> bytes) {
    std::uint16_t type = 0, size = 0;
    if (!PeekHeader(bytes, type, size)) return {ParseStatus::Truncated, 0};
    if (type != m_type) return {ParseStatus::WrongType, 0};
    std::size_t end = biff::kHeaderSize + size;
    if (end > bytes.size()) return {ParseStatus::Truncated, 0};

    std::uint16_t nextType = 0, nextSize = 0;
    // A record counts as continued only when a complete header of type Continue follows; any other
    // record, or too few bytes, leaves it whole.
    bool continued = PeekHeader(bytes.subspan(end), nextType, nextSize) && nextType == biff::kContinue;
    if (!continued) {
        // the common case: decode in place
        RecordData data{bytes.subspan(biff::kHeaderSize, size), {}};
        return Decode(data) ? ParseResult{ParseStatus::Ok, end} : ParseResult{ParseStatus::Malformed, 0};
    }

    std::vector<std::uint8_t> joined(bytes.begin() + biff::kHeaderSize, bytes.begin() + end);
    std::vector<std::size_t> breaks;
    while (PeekHeader(bytes.subspan(end), nextType, nextSize) && nextType == biff::kContinue) {
        std::size_t pieceEnd = end + biff::kHeaderSize + nextSize;
        if (pieceEnd > bytes.size()) return {ParseStatus::Truncated, 0};
        // Each break is the offset in joined where a Continue piece begins: 10 data bytes plus a
        // 6-byte Continue give 16 joined bytes, breaks {10}, and a consumed length of 16 plus two
        // headers.
        breaks.push_back(joined.size());
        joined.insert(joined.end(), bytes.begin() + end + biff::kHeaderSize, bytes.begin() + pieceEnd);
        end = pieceEnd;
    }
    RecordData data{joined, breaks};
    return Decode(data) ? ParseResult{ParseStatus::Ok, end} : ParseResult{ParseStatus::Malformed, 0};
}

std::size_t Record::ComputeDataSize() const {
    ByteWriter counter;
    Encode(counter);
    return counter.size();
}

std::size_t Record::ComputeRecordSize() const {
    std::size_t data = ComputeDataSize();
    // Empty data still needs one header; otherwise there is one header per started piece, so twice
    // the limit plus one byte needs three.
    std::size_t pieces = data == 0 ? 1 : (data + biff::kMaxDataSize - 1) / biff::kMaxDataSize;
    return data + pieces * biff::kHeaderSize;
}

std::size_t Record::SerializeTo(ByteWriter& out) const {
    const std::size_t start = out.size();
    out.u16(m_type);
    // A zero size is reserved here and patched once Encode has shown the real length.
    out.u16(0);
    Encode(out);
    const std::size_t data = out.size() - start - biff::kHeaderSize;
    if (data <= biff::kMaxDataSize) {
        out.patch16(start + 2, static_cast<std::uint16_t>(data));
        return out.size() - start;
    }
    // past the limit: the data again, in pieces
    std::vector<std::uint8_t> buffer = out.tail(start + biff::kHeaderSize);
    out.truncate(start);
    for (std::size_t at = 0; at < data; at += biff::kMaxDataSize) {
        std::size_t n = std::min(biff::kMaxDataSize, data - at);
        // Only the first piece carries the record's own type; the rest are Continue, which
        // ParseFrom joins back together.
        out.u16(at == 0 ? m_type : biff::kContinue);
        out.u16(static_cast<std::uint16_t>(n));
        if (buffer.empty())
            out.zeros(n);  // only counting
        else
            out.bytes(std::span(buffer).subspan(at, n));
    }
    // Total bytes written, headers included, which agrees with ComputeRecordSize when Encode
    // produces the same data both times.
    return out.size() - start;
}

namespace {

bool readChars(ByteReader& in, std::size_t count, StoredText& text) {
    std::uint8_t flags = in.u8();
    // Only bit 0 of the flag byte is used; count is in characters, so a wide text takes twice as
    // many bytes.
    text.wide = (flags & 0x01) != 0;  // fHighByte
    text.bytes = std::string(in.text(text.wide ? count * 2 : count));
    return in.ok();
}

void writeChars(ByteWriter& out, const StoredText& text) {
    out.u8(text.wide ? 0x01 : 0x00);
    out.bytes(text.bytes);
}

}  // namespace

// The short form stores the character count in one byte and ReadText in two; the count is read
// before readChars takes the flag byte.
bool Record::ReadShortText(ByteReader& in, StoredText& text) { return readChars(in, in.u8(), text); }

void Record::WriteShortText(ByteWriter& out, const StoredText& text) {
    out.u8(static_cast<std::uint8_t>(text.characters()));
    writeChars(out, text);
}

bool Record::ReadText(ByteReader& in, StoredText& text) { return readChars(in, in.u16(), text); }

void Record::WriteText(ByteWriter& out, const StoredText& text) {
    out.u16(static_cast<std::uint16_t>(text.characters()));
    writeChars(out, text);
}

}  // namespace xls
