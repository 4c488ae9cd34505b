#pragma once
// Little-endian writes appended to a buffer. Without a buffer the writer only
// counts, so sizes come from the same code that writes the bytes.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace xls {

class ByteWriter {
public:
    ByteWriter() = default;
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(&out), m_size(out.size()) {}

    void u8(std::uint8_t v) { put(v, 1); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof v);
        put(bits, 8);
    }
    void bytes(std::span<const std::uint8_t> b) {
        if (m_out) m_out->insert(m_out->end(), b.begin(), b.end());
        m_size += b.size();
    }
    void bytes(std::string_view b) {
        bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    }
    void zeros(std::size_t n) {
        if (m_out) m_out->insert(m_out->end(), n, 0);
        m_size += n;
    }
    // Overwrites two bytes written earlier (a size known only afterwards).
    void patch16(std::size_t at, std::uint16_t v) {
        if (!m_out) return;
        (*m_out)[at] = static_cast<std::uint8_t>(v);
        (*m_out)[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }

    // Position of the next byte: the buffer's size, or the count so far.
    std::size_t size() const { return m_size; }

private:
    void put(std::uint64_t v, std::size_t n) {
        if (m_out) {
            std::uint8_t b[8];
            for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
            m_out->insert(m_out->end(), b, b + n);
        }
        m_size += n;
    }

    std::vector<std::uint8_t>* m_out = nullptr;
    std::size_t m_size = 0;
};

}  // namespace xls
