#pragma once
// Little-endian writes appended to a buffer, or into bytes sized beforehand.
// Without a buffer the writer only counts, so sizes come from the same code
// that writes the bytes.
#include <algorithm>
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
    // Fills fixed from its start; writes that do not fit are dropped and counted as overflow.
    explicit ByteWriter(std::span<std::uint8_t> fixed) : m_fixed(fixed.data()), m_capacity(fixed.size()) {}

    void u8(std::uint8_t v) { put(v, 1); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof v);
        put(bits, 8);
    }
    void bytes(std::span<const std::uint8_t> b) {
        if (m_fixed) {
            if (room(b.size()) && !b.empty()) std::memcpy(m_fixed + m_size, b.data(), b.size());
        } else if (m_out) {
            m_out->insert(m_out->end(), b.begin(), b.end());
        }
        m_size += b.size();
    }
    void bytes(std::string_view b) {
        bytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    }
    void zeros(std::size_t n) {
        if (m_fixed) {
            if (room(n)) std::memset(m_fixed + m_size, 0, n);
        } else if (m_out) {
            m_out->insert(m_out->end(), n, 0);
        }
        m_size += n;
    }
    // Overwrites two bytes written earlier (a size known only afterwards).
    void patch16(std::size_t at, std::uint16_t v) {
        std::uint8_t* p = m_fixed ? (at + 2 <= m_capacity ? m_fixed : nullptr) : m_out ? m_out->data() : nullptr;
        if (!p) return;
        p[at] = static_cast<std::uint8_t>(v);
        p[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }

    // Position of the next byte: the buffer's size, or the count so far.
    std::size_t size() const { return m_size; }
    // The bytes written from position at on; empty when only counting.
    std::vector<std::uint8_t> tail(std::size_t at) const {
        if (m_fixed) return std::vector<std::uint8_t>(m_fixed + at, m_fixed + std::min(m_size, m_capacity));
        return m_out ? std::vector<std::uint8_t>(m_out->begin() + at, m_out->end()) : std::vector<std::uint8_t>{};
    }
    // Drops what was written from position at on.
    void truncate(std::size_t at) {
        if (m_out) m_out->resize(at);
        m_size = at;
        m_overflow = m_overflow && m_size > m_capacity;
    }
    bool overflowed() const { return m_overflow; }

private:
    bool room(std::size_t n) {
        if (m_size + n <= m_capacity) return true;
        m_overflow = true;
        return false;
    }
    void put(std::uint64_t v, std::size_t n) {
        if (m_fixed) {
            if (room(n))
                for (std::size_t i = 0; i < n; ++i) m_fixed[m_size + i] = static_cast<std::uint8_t>(v >> (8 * i));
        } else if (m_out) {  // byte by byte: a short insert costs more than these inlined stores
            for (std::size_t i = 0; i < n; ++i) m_out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        m_size += n;
    }

    std::vector<std::uint8_t>* m_out = nullptr;
    std::uint8_t* m_fixed = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    bool m_overflow = false;
};

}  // namespace xls
