/*
 * Holds a cell's value in a 22-byte buffer, always read and written with memcpy: an integer's or
 * double's bits, text of up to 22 bytes inline with its length in m_length, or, for longer text, a
 * heap block whose pointer and 32-bit length are copied into the buffer while m_length is set to
 * kOnHeap. Clear is the one place a heap block is freed, and every setter calls it before storing
 * the new value. Copying gives the new cell its own block through setBytes; moving hands the
 * pointer over and leaves the source Empty.
 */
#include "export/SheetCell.h"

#include <cstring>

namespace xls {

// Starts from the default empty cell and assigns, so text gets new storage rather than sharing the
// source's heap block.
SheetCell::SheetCell(const SheetCell& other) { *this = other; }

SheetCell::SheetCell(SheetCell&& other) noexcept { take(other); }

SheetCell& SheetCell::operator=(const SheetCell& other) {
    if (this == &other) return *this;
    // Numbers and Empty only need the buffer copied, after Clear frees any heap text this cell
    // held.
    if (other.isText()) {
        setBytes(other.m_kind, other.storedText());
    } else {
        Clear();
        std::memcpy(m_store, other.m_store, kInline);
        m_kind = other.m_kind;
    }
    return *this;
}

SheetCell& SheetCell::operator=(SheetCell&& other) noexcept {
    if (this == &other) return *this;
    Clear();
    take(other);
    return *this;
}

// Does not free this cell's text, so callers start from an empty cell or call Clear first; the
// source is made Empty so its destructor no longer deletes a block this cell now owns.
void SheetCell::take(SheetCell& other) {
    std::memcpy(m_store, other.m_store, kInline);
    m_kind = other.m_kind;
    m_length = other.m_length;
    other.m_kind = Kind::Empty;
    other.m_length = 0;
}

// The buffer is a char array with no pointer alignment, hence the memcpy.
char* SheetCell::heapPointer() const {
    char* p;
    std::memcpy(&p, m_store, sizeof p);
    return p;
}

void SheetCell::Clear() {
    // Inline text and numbers own nothing; only text with m_length at kOnHeap has a block.
    if (isText() && m_length == kOnHeap) delete[] heapPointer();
    m_kind = Kind::Empty;
    m_length = 0;
}

void SheetCell::SetInteger(std::int32_t value) {
    Clear();
    std::memcpy(m_store, &value, sizeof value);
    m_kind = Kind::Integer;
}

void SheetCell::SetFloat(double value) {
    Clear();
    std::memcpy(m_store, &value, sizeof value);
    m_kind = Kind::Float;
}

void SheetCell::setBytes(Kind kind, std::string_view bytes) {
    // Any Text or WideText cell therefore holds at least one byte.
    if (bytes.empty()) {
        Clear();
        return;
    }
    // copy first: bytes may lie inside this cell
    if (bytes.size() <= kInline) {
        char copy[kInline];
        std::memcpy(copy, bytes.data(), bytes.size());
        Clear();
        std::memcpy(m_store, copy, bytes.size());
        m_length = static_cast<std::uint8_t>(bytes.size());
    } else {
        // The new block is filled before Clear deletes the old one, since bytes may point into it.
        char* p = new char[bytes.size()];
        std::memcpy(p, bytes.data(), bytes.size());
        Clear();
        // Example: a 30-byte text puts the pointer in the buffer's first bytes and 30 right after
        // it; kInline stays below 255, so kOnHeap never clashes with an inline length.
        std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(m_store, &p, sizeof p);
        std::memcpy(m_store + sizeof p, &n, sizeof n);
        m_length = kOnHeap;
    }
    m_kind = kind;
}

void SheetCell::SetText(std::string_view bytes) { setBytes(Kind::Text, bytes); }

void SheetCell::SetWideText(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first: u'A' (0x0041) becomes 0x41, 0x00.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    setBytes(Kind::WideText, bytes);
}

void SheetCell::SetStoredText(bool wide, std::string_view bytes) {
    setBytes(wide ? Kind::WideText : Kind::Text, bytes);
}

std::int32_t SheetCell::integer() const {
    std::int32_t v = 0;
    if (m_kind == Kind::Integer) std::memcpy(&v, m_store, sizeof v);
    return v;
}

double SheetCell::number() const {
    // Integers are widened to double; text and Empty give 0.
    if (m_kind == Kind::Integer) return integer();
    double v = 0;
    if (m_kind == Kind::Float) std::memcpy(&v, m_store, sizeof v);
    return v;
}

std::string_view SheetCell::storedText() const {
    if (!isText()) return {};
    if (m_length != kOnHeap) return {m_store, m_length};
    std::uint32_t n;
    std::memcpy(&n, m_store + sizeof(char*), sizeof n);
    return {heapPointer(), n};
}

std::u16string SheetCell::wideText() const {
    if (m_kind != Kind::WideText) return {};
    std::string_view b = storedText();
    // Two bytes per character; an odd last byte is left out.
    std::u16string out(b.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) | static_cast<unsigned char>(b[2 * i + 1]) << 8);
    return out;
}

bool SheetCell::operator==(const SheetCell& other) const {
    if (m_kind != other.m_kind) return false;
    switch (m_kind) {
        case Kind::Empty: return true;
        case Kind::Integer: return integer() == other.integer();
        case Kind::Float: {
            double a = number(), b = other.number();
            // Bit patterns are compared, so 0.0 and -0.0 differ and a NaN equals a NaN with the
            // same bits.
            return std::memcmp(&a, &b, sizeof a) == 0;
        }
        // Both text kinds compare by stored bytes; the kinds already match.
        default: return storedText() == other.storedText();
    }
}

}  // namespace xls
