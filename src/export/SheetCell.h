#pragma once
// One cell: empty, integer, floating point, 8-bit text or wide text. Texts
// are kept as BIFF stores them (8-bit bytes, or UTF-16LE for wide text);
// short ones inside the cell, so that a large sheet needs few allocations.
#include <cstdint>
#include <string>
#include <string_view>

namespace xls {

class SheetCell {
public:
    enum class Kind : std::uint8_t { Empty, Integer, Float, Text, WideText };

    SheetCell() = default;
    SheetCell(const SheetCell& other);
    SheetCell(SheetCell&& other) noexcept;
    SheetCell& operator=(const SheetCell& other);
    SheetCell& operator=(SheetCell&& other) noexcept;
    ~SheetCell() { Clear(); }

    void SetInteger(std::int32_t value);
    void SetFloat(double value);
    // A text of length 0 makes the cell empty.
    void SetText(std::string_view bytes);
    void SetWideText(std::u16string_view text);
    // The text as stored: 8-bit bytes, or UTF-16LE bytes when wide.
    void SetStoredText(bool wide, std::string_view bytes);
    void Clear();

    Kind kind() const { return m_kind; }
    bool empty() const { return m_kind == Kind::Empty; }
    bool isText() const { return m_kind == Kind::Text || m_kind == Kind::WideText; }
    std::int32_t integer() const;
    double number() const;
    // 8-bit text bytes, or UTF-16LE bytes of a wide text.
    std::string_view storedText() const;
    std::u16string wideText() const;

    bool operator==(const SheetCell& other) const;

private:
    static constexpr std::size_t kInline = 22;
    static constexpr std::uint8_t kOnHeap = 0xFF;

    void setBytes(Kind kind, std::string_view bytes);
    void take(SheetCell& other);
    char* heapPointer() const;

    // Value, inline text, or a heap pointer and length: read and written with memcpy.
    char m_store[kInline] = {};
    Kind m_kind = Kind::Empty;
    std::uint8_t m_length = 0;  // inline text length, or kOnHeap
};

static_assert(sizeof(SheetCell) == 24);

}  // namespace xls
