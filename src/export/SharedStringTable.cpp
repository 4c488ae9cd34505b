#include "export/SharedStringTable.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace xls {
namespace {

// A continuation holds at least this much of a string; less room than this
// before the limit moves the whole string to the next CONTINUE record.
constexpr std::size_t kMinSplitRoom = 12;
constexpr std::size_t kStringHeader = 3;  // cch, flags

std::uint32_t hashOf(std::string_view bytes) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(bytes)); }

}  // namespace

void SharedStringTable::Clear() {
    m_chars.clear();
    m_entries.clear();
    for (int d = 0; d < 2; ++d) {
        m_slots[d].clear();
        m_filled[d] = 0;
    }
    m_total = 0;
    m_overflowed = false;
}

void SharedStringTable::Reserve(std::size_t texts, std::size_t bytes) {
    // Only the characters and entries: the dictionaries grow with the distinct
    // texts, which may be far fewer than the cells, and a small one stays in cache.
    m_chars.reserve(std::min<std::size_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
    m_entries.reserve(texts);
}

void SharedStringTable::Compact() {
    m_chars.shrink_to_fit();
    m_entries.shrink_to_fit();
}

std::uint32_t SharedStringTable::Append(bool wide, std::string_view bytes) {
    if (m_chars.size() + bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        m_overflowed = true;
        return kNotFound;
    }
    m_entries.push_back({static_cast<std::uint32_t>(m_chars.size()),
                         static_cast<std::uint32_t>(bytes.size()) | (wide ? kWideBit : 0)});
    m_chars.append(bytes);
    return static_cast<std::uint32_t>(m_entries.size() - 1);
}

std::size_t SharedStringTable::Probe(bool wide, std::string_view bytes, std::uint32_t hash) const {
    const auto& slots = m_slots[wide];
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots[i];
        if (s.entry == 0 || (s.hash == hash && this->bytes(s.entry - 1) == bytes)) return i;
    }
}

void SharedStringTable::Grow(bool wide) {
    auto& slots = m_slots[wide];
    std::vector<Slot> old = std::move(slots);
    slots.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{0, 0});
    std::size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
        if (s.entry == 0) continue;
        std::size_t i = s.hash & mask;
        while (slots[i].entry != 0) i = (i + 1) & mask;
        slots[i] = s;
    }
}

std::uint32_t SharedStringTable::Add(bool wide, std::string_view bytes) {
    if ((m_filled[wide] + 1) * 2 > m_slots[wide].size()) Grow(wide);
    std::uint32_t hash = hashOf(bytes);
    std::size_t at = Probe(wide, bytes, hash);
    Slot& slot = m_slots[wide][at];
    if (slot.entry == 0) {
        std::uint32_t entry = Append(wide, bytes);
        if (entry == kNotFound) return kNotFound;
        slot = {entry + 1, hash};
        ++m_filled[wide];
    }
    ++m_total;
    return slot.entry - 1;
}

std::uint32_t SharedStringTable::Find(bool wide, std::string_view bytes) const {
    if (m_slots[wide].empty()) return kNotFound;
    const Slot& slot = m_slots[wide][Probe(wide, bytes, hashOf(bytes))];
    return slot.entry == 0 ? kNotFound : slot.entry - 1;
}

std::size_t SharedStringTable::ComputeDataSize() const {
    ByteWriter counter;
    return Layout(counter, false);
}

std::size_t SharedStringTable::ComputeRecordSize() const {
    ByteWriter counter;
    return Layout(counter, true);
}

// Split points chosen string by string ([MS-XLS] 2.4.58 Continue): a string
// that would cross the limit moves whole to the next record when little room
// is left, else it is cut at the limit (never inside a wide character) and
// goes on after a repeated flag byte.
std::size_t SharedStringTable::Layout(ByteWriter& out, bool headers) const {
    const std::size_t start = out.size();
    std::size_t headerAt = 0;
    std::size_t used = 0;  // data bytes in the current record
    auto open = [&](std::uint16_t type) {
        if (headers) out.checkpoint();  // the record before is closed
        headerAt = out.size();
        if (headers) {
            out.u16(type);
            out.u16(0);
        }
        used = 0;
    };
    auto close = [&] {
        if (headers) out.patch16(headerAt + 2, static_cast<std::uint16_t>(used));
    };
    auto put = [&](std::string_view b) {
        out.bytes(b);
        used += b.size();
    };

    open(biff::kSst);
    out.u32(m_total);
    out.u32(unique());
    used = 8;
    for (std::uint32_t i = 0; i < unique(); ++i) {
        const bool wide = isWide(i);
        const std::string_view chars = bytes(i);
        const std::uint8_t flag = wide ? 0x01 : 0x00;
        const std::size_t units = wide ? chars.size() / 2 : chars.size();
        std::size_t room = biff::kMaxDataSize - used;
        if (kStringHeader + chars.size() > room && room < kMinSplitRoom) {
            close();
            open(biff::kContinue);
            room = biff::kMaxDataSize;
        }
        out.u16(static_cast<std::uint16_t>(units));
        out.u8(flag);
        used += kStringHeader;
        std::size_t first = std::min(chars.size(), room - kStringHeader);
        if (wide) first &= ~std::size_t(1);
        put(chars.substr(0, first));
        for (std::size_t at = first; at < chars.size();) {
            close();
            open(biff::kContinue);
            out.u8(flag);
            used = 1;
            std::size_t n = std::min(chars.size() - at, biff::kMaxDataSize - 1);
            if (wide) n &= ~std::size_t(1);
            put(chars.substr(at, n));
            at += n;
        }
    }
    close();
    return out.size() - start;
}

namespace {

// Reads the joined data of the SST and its CONTINUE records. Characters that
// go on in a CONTINUE record start with a new flag byte; every other field
// runs across the break as it stands.
class SstReader {
public:
    explicit SstReader(const RecordData& data) : m_data(data.bytes), m_breaks(data.breaks) {}

    bool raw(std::size_t n, std::span<const std::uint8_t>& out) {
        if (n > m_data.size() - m_pos) return false;
        out = m_data.subspan(m_pos, n);
        m_pos += n;
        return true;
    }
    bool rawNumber(std::size_t n, std::uint32_t& v) {
        std::span<const std::uint8_t> b;
        if (!raw(n, b)) return false;
        v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint32_t(b[i]) << (8 * i);
        return true;
    }
    bool atEnd() const { return m_pos >= m_data.size(); }

    // [MS-XLS] 2.5.293 XLUnicodeRichExtendedString; formatting runs and phonetic data are skipped.
    bool readString(bool& wideOut, std::string& chars) {
        std::uint32_t cch = 0, flags = 0, cRun = 0, cbExtRst = 0;
        if (!rawNumber(2, cch) || !rawNumber(1, flags)) return false;
        if ((flags & 0x08) && !rawNumber(2, cRun)) return false;      // fRichSt
        if ((flags & 0x04) && !rawNumber(4, cbExtRst)) return false;  // fExtSt
        bool wide = (flags & 0x01) != 0;
        wideOut = wide;
        chars.clear();
        for (std::size_t left = cch; left > 0;) {
            while (m_next < m_breaks.size() && m_breaks[m_next] < m_pos) ++m_next;
            std::size_t limit = m_next < m_breaks.size() ? m_breaks[m_next] : m_data.size();
            if (limit == m_pos) {
                if (m_pos >= m_data.size()) return false;  // the string runs past its record
                wide = (m_data[m_pos++] & 0x01) != 0;
                ++m_next;
                continue;
            }
            std::size_t unit = wide ? 2 : 1;
            std::size_t n = std::min(left, (limit - m_pos) / unit);
            if (n == 0) return false;  // a wide character cut in half
            std::string_view piece(reinterpret_cast<const char*>(m_data.data() + m_pos), n * unit);
            if (wide && !wideOut) {
                chars = widen(chars);
                wideOut = true;
            }
            chars += (wideOut && !wide) ? widen(piece) : std::string(piece);
            m_pos += n * unit;
            left -= n;
        }
        std::span<const std::uint8_t> skipped;
        return raw(std::size_t(cRun) * 4, skipped) && raw(cbExtRst, skipped);
    }

private:
    // Compressed characters are UTF-16 code units with a zero high byte.
    static std::string widen(std::string_view narrow) {
        std::string w;
        w.reserve(narrow.size() * 2);
        for (char c : narrow) {
            w.push_back(c);
            w.push_back('\0');
        }
        return w;
    }

    std::span<const std::uint8_t> m_data;
    std::span<const std::size_t> m_breaks;
    std::size_t m_pos = 0;
    std::size_t m_next = 0;
};

}  // namespace

bool SharedStringTable::Decode(const RecordData& data) {
    Clear();
    SstReader in(data);
    std::uint32_t cstTotal = 0, cstUnique = 0;
    if (!in.rawNumber(4, cstTotal) || !in.rawNumber(4, cstUnique)) return false;
    m_total = cstTotal;
    m_entries.reserve(std::min<std::size_t>(cstUnique, data.bytes.size() / kStringHeader));
    std::string chars;
    // a table that ends between strings keeps the strings it holds
    for (std::uint32_t i = 0; i < cstUnique && !in.atEnd(); ++i) {
        bool wide = false;
        if (!in.readString(wide, chars)) return false;
        if (Append(wide, chars) == kNotFound) return false;
    }
    return true;
}

}  // namespace xls
