/*
 * Fills a zeroed 404-byte reply buffer in place: text copies raw bytes with no terminator, int32
 * writes four little-endian bytes, and both return the builder for chaining.
 */
#include "RecordBytes.h"

#include <cstring>

namespace testsupport {

RecordBytes& RecordBytes::text(std::size_t offset, const std::string& value) {
    std::memcpy(m_bytes.data() + offset, value.data(), value.size());
    return *this;
}

RecordBytes& RecordBytes::int32(std::size_t offset, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) m_bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
}

}  // namespace testsupport
