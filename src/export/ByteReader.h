#pragma once
// Little-endian reads from untrusted bytes. A read past the end yields 0 and
// marks the reader failed; callers check ok() once after a group of reads.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace xls {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    double f64() {
        std::uint64_t bits = take(8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // n raw bytes; empty and failed when fewer remain.
    std::span<const std::uint8_t> bytes(std::size_t n) {
        if (n > remaining()) return fail();
        auto out = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return out;
    }
    std::string_view text(std::size_t n) {
        auto b = bytes(n);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
    void skip(std::size_t n) { bytes(n); }

    std::size_t remaining() const { return m_bytes.size() - m_pos; }
    std::size_t position() const { return m_pos; }
    bool ok() const { return m_ok; }

private:
    std::uint64_t take(std::size_t n) {
        if (n > remaining()) {
            fail();
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t(m_bytes[m_pos + i]) << (8 * i);
        m_pos += n;
        return v;
    }
    std::span<const std::uint8_t> fail() {
        m_ok = false;
        m_pos = m_bytes.size();
        return {};
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

}  // namespace xls
