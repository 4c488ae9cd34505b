#pragma once
// Little-endian writes appended to a buffer, or into bytes sized beforehand.
// Without a buffer the writer only counts, so sizes come from the same code
// that writes the bytes. Bytes sized beforehand may be a window that a sink
// empties at checkpoints, so that a long stream needs no buffer of its size.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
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
    // Fills window; checkpoint() and flush() hand what it holds to sink, which
    // returns false when it could not take the bytes.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;
    ByteWriter(std::span<std::uint8_t> window, Sink sink)
        : m_fixed(window.data()), m_capacity(window.size()), m_sink(std::move(sink)) {}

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
            if (room(b.size()) && !b.empty()) std::memcpy(m_fixed + (m_size - m_base), b.data(), b.size());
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
            if (room(n)) std::memset(m_fixed + (m_size - m_base), 0, n);
        } else if (m_out) {
            m_out->insert(m_out->end(), n, 0);
        }
        m_size += n;
    }
    // Overwrites two bytes written earlier (a size known only afterwards).
    // With a sink, only bytes after the last checkpoint can be overwritten.
    void patch16(std::size_t at, std::uint16_t v) {
        std::uint8_t* p = nullptr;
        if (m_fixed) {
            if (at < m_base || at + 2 - m_base > m_capacity) {
                m_failed = true;
                return;
            }
            p = m_fixed;
            at -= m_base;
        } else if (m_out) {
            p = m_out->data();
        }
        if (!p) return;
        p[at] = static_cast<std::uint8_t>(v);
        p[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }

    // Position of the next byte: the buffer's size, or the count so far.
    std::size_t size() const { return m_size; }
    // The bytes written from position at on; empty when only counting.
    std::vector<std::uint8_t> tail(std::size_t at) const {
        if (m_fixed) {
            if (at < m_base) return {};
            return std::vector<std::uint8_t>(m_fixed + (at - m_base), m_fixed + std::min(m_size - m_base, m_capacity));
        }
        return m_out ? std::vector<std::uint8_t>(m_out->begin() + at, m_out->end()) : std::vector<std::uint8_t>{};
    }
    // Drops what was written from position at on.
    void truncate(std::size_t at) {
        if (m_out) m_out->resize(at);
        if (at < m_base) {  // already handed to the sink
            m_failed = true;
            at = m_base;
        }
        m_size = at;
        m_overflow = m_overflow && m_size - m_base > m_capacity;
    }
    // Writes too many for the bytes given, a patch or tail before the last
    // checkpoint, or a sink that failed.
    bool overflowed() const { return m_overflow || m_failed; }

    // A point after which nothing before it is patched: with a sink, empties
    // the window once it is half full, so that what comes before the next
    // checkpoint has the other half.
    void checkpoint() {
        if (m_sink && (m_size - m_base) * 2 >= m_capacity) flush();
    }
    // Hands everything held to the sink.
    void flush() {
        if (!m_sink || m_size == m_base) return;
        const std::size_t held = std::min(m_size - m_base, m_capacity);
        // bytes dropped for want of room make what is held wrong: the sink gets no more
        if (m_overflow || (!m_failed && !m_sink(std::span<const std::uint8_t>(m_fixed, held)))) m_failed = true;
        m_base = m_size;
    }

private:
    bool room(std::size_t n) {
        if (m_size - m_base + n <= m_capacity) return true;
        m_overflow = true;
        return false;
    }
    void put(std::uint64_t v, std::size_t n) {
        if (m_fixed) {
            if (room(n))
                for (std::size_t i = 0; i < n; ++i) m_fixed[m_size - m_base + i] = static_cast<std::uint8_t>(v >> (8 * i));
        } else if (m_out) {  // byte by byte: a short insert costs more than these inlined stores
            for (std::size_t i = 0; i < n; ++i) m_out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        m_size += n;
    }

    std::vector<std::uint8_t>* m_out = nullptr;
    std::uint8_t* m_fixed = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_base = 0;  // position of m_fixed[0]
    Sink m_sink;
    bool m_overflow = false;  // undone by truncating below the capacity
    bool m_failed = false;
};

}  // namespace xls
