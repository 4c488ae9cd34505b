#pragma once
// An IPv4 address range a search asks by unicast: "A.B.C.D/N" (N from 16 to
// 32; a block of up to 30 bits leaves out its network and broadcast address),
// "A.B.C.D-E.F.G.H" (both ends included) or one address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class RangeError {
    None,
    NotARange,       // a name, garbage, a missing part
    BadOctet,        // a number above 255
    ShortPrefix,     // N below 16: more than one sweep should hold
    BadPrefix,       // N above 32 or not a number
    Backward,        // the end lies before the start
    NotUnicast,      // 0.0.0.0/8, multicast or broadcast addresses: a sweep never floods
    TooMany,         // the ranges together hold more addresses than a search asks
    Duplicate,       // the list holds it already
};

struct AddressRange {
    static constexpr int kMinPrefix = 16;

    std::uint32_t first = 0;  // host order, both ends included
    std::uint32_t last = 0;
    std::string text;         // as it was written, blanks around it removed

    std::uint64_t size() const { return std::uint64_t{last} - first + 1; }

    // The range, or nothing with error set.
    static std::optional<AddressRange> Parse(std::string_view text, RangeError& error);
};

// The message naming the range, in the current language.
std::string RangeErrorText(RangeError error, std::string_view range);

// Host-order address as "a.b.c.d".
std::string FormatHostOrder(std::uint32_t address);

}  // namespace platform
