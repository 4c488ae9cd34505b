#pragma once
// The shared-string table ([MS-XLS] 2.4.265 SST): every text of every sheet
// once, found through two dictionaries, one for 8-bit and one for wide texts.
// The characters of all entries live back to back in one buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/Biff8.h"
#include "export/Record.h"

namespace xls {

class SharedStringTable : public Record {
public:
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFF;
    // A shared string's character count is 16 bits wide.
    static constexpr std::size_t kMaxCharacters = 0xFFFF;

    SharedStringTable() : Record(biff::kSst) {}

    // The entry of the text (bytes: 8-bit characters, or UTF-16LE when wide),
    // added at the end when not yet present; counts one more use.
    std::uint32_t Add(bool wide, std::string_view bytes);
    std::uint32_t Find(bool wide, std::string_view bytes) const;
    void Clear();
    // Room for at most texts entries of bytes bytes in all, taken at once
    // rather than grown into (pages never written cost no memory).
    void Reserve(std::size_t texts, std::size_t bytes);
    // Gives back the room kept for growth, once every text is in.
    void Compact();

    std::uint32_t total() const { return m_total; }
    std::uint32_t unique() const { return static_cast<std::uint32_t>(m_entries.size()); }
    bool isWide(std::uint32_t i) const { return (m_entries[i].length & kWideBit) != 0; }
    std::string_view bytes(std::uint32_t i) const {
        return std::string_view(m_chars).substr(m_entries[i].offset, m_entries[i].length & ~kWideBit);
    }
    // More characters than 32-bit offsets reach; such a table cannot be written.
    bool overflowed() const { return m_overflowed; }

    ParseResult ParseFrom(std::span<const std::uint8_t> bytes) override { return Record::ParseFrom(bytes); }
    std::size_t SerializeTo(ByteWriter& out) const override { return Layout(out, true); }
    std::size_t ComputeDataSize() const override;
    std::size_t ComputeRecordSize() const override;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override { Layout(out, false); }

private:
    static constexpr std::uint32_t kWideBit = 0x80000000u;
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;  // bytes, with kWideBit for wide text
    };
    struct Slot {
        std::uint32_t entry;  // entry index + 1; 0 = empty
        std::uint32_t hash;
    };

    // Writes the record with its CONTINUE records (headers false: the data only).
    std::size_t Layout(ByteWriter& out, bool headers) const;
    std::uint32_t Append(bool wide, std::string_view bytes);
    std::size_t Probe(bool wide, std::string_view bytes, std::uint32_t hash) const;
    void Grow(bool wide);

    std::string m_chars;
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots[2];  // open addressing, [0] 8-bit, [1] wide
    std::size_t m_filled[2] = {0, 0};
    std::uint32_t m_total = 0;
    bool m_overflowed = false;
};

}  // namespace xls
