#pragma once
// The terminal's record files store their numbers as little-endian 32-bit words.
#include <cstdint>

namespace records {

inline std::uint32_t U32At(const char* p) {
    return static_cast<std::uint8_t>(p[0]) | static_cast<std::uint8_t>(p[1]) << 8 |
           static_cast<std::uint8_t>(p[2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[3])) << 24;
}

}  // namespace records
