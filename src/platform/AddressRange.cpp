/*
 * Parses an IPv4 range into inclusive host-order first and last values, and words each RangeError
 * for the user. Parse tries the first slash (a block), then the first dash (a pair), and otherwise
 * reads the whole text as one address. All three forms go through the strict readers address and
 * number, and all three end with the same unicast check.
 */
#include "platform/AddressRange.h"

#include <charconv>

#include "platform/ScanRanges.h"
#include "platform/ui/UiLanguage.h"

namespace platform {
namespace {

constexpr std::uint32_t kThisNetworkLast = 0x00FFFFFF;   // 0.0.0.0/8
constexpr std::uint32_t kMulticastFirst = 0xE0000000;    // 224.0.0.0 and up: groups, reserved, broadcast
constexpr int kNoEndsBelow = 31;                         // /31 and /32 have no network or broadcast address

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Reads decimal digits only (no sign, no blanks); false when there are none
// or something else follows.
bool number(std::string_view s, unsigned& out) {
    // More than ten digits cannot fit in an unsigned. from_chars also reports overflow, so
    // "4294967296" fails as well.
    if (s.empty() || s.size() > 10) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

bool address(std::string_view s, std::uint32_t& out, RangeError& error) {
    std::uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        // The fourth part runs to the end of the text, so "1.2.3.4.5" leaves "4.5" as one part and
        // fails as NotARange, as does a missing dot or an empty part like "1..2.3".
        std::size_t dot = part < 3 ? s.find('.') : s.size();
        if (dot == std::string_view::npos) return (error = RangeError::NotARange), false;
        unsigned octet = 0;
        if (!number(s.substr(0, dot), octet)) return (error = RangeError::NotARange), false;
        // Digits that parse but exceed 255, like "256", get BadOctet rather than NotARange.
        if (octet > 255) return (error = RangeError::BadOctet), false;
        value = value << 8 | octet;
        s.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    out = value;
    return true;
}

}  // namespace

std::optional<AddressRange> AddressRange::Parse(std::string_view text, RangeError& error) {
    error = RangeError::None;
    AddressRange r;
    text = trim(text);
    r.text = std::string(text);
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        std::uint32_t base = 0;
        if (!address(text.substr(0, slash), base, error)) return std::nullopt;
        unsigned prefix = 0;
        // BadPrefix is tested before ShortPrefix, so "/40" or "/x" is BadPrefix and "/8" is
        // ShortPrefix.
        if (!number(text.substr(slash + 1), prefix) || prefix > 32) return (error = RangeError::BadPrefix), std::nullopt;
        if (prefix < kMinPrefix) return (error = RangeError::ShortPrefix), std::nullopt;
        // Shifting a 32-bit value by 32 is undefined, so /32 takes a zero mask directly.
        std::uint32_t hostMask = prefix == 32 ? 0 : 0xFFFFFFFFu >> prefix;
        r.first = base & ~hostMask;
        r.last = r.first | hostMask;
        if (static_cast<int>(prefix) < kNoEndsBelow) {
            ++r.first;
            --r.last;
        }
    } else if (auto dash = text.find('-'); dash != std::string_view::npos) {
        if (!address(trim(text.substr(0, dash)), r.first, error) || !address(trim(text.substr(dash + 1)), r.last, error))
            return std::nullopt;
        if (r.last < r.first) return (error = RangeError::Backward), std::nullopt;
    } else {
        if (!address(text, r.first, error)) return std::nullopt;
        r.last = r.first;
    }
    // Since last is at least first, testing first against the low block and last against the high
    // one covers every address in between.
    if (r.first <= kThisNetworkLast || r.last >= kMulticastFirst) return (error = RangeError::NotUnicast), std::nullopt;
    return r;
}

std::string RangeErrorText(RangeError error, std::string_view range) {
    using ui::tr;
    std::string quoted = "\"" + std::string(range) + "\"";
    switch (error) {
        // None yields an empty message, without the quoted range.
        case RangeError::None: return {};
        case RangeError::NotARange:
            return quoted + tr(" 不是网段 (A.B.C.D/N, A.B.C.D-E.F.G.H 或 A.B.C.D)",
                               " is not an address range (A.B.C.D/N, A.B.C.D-E.F.G.H or A.B.C.D)");
        case RangeError::BadOctet: return quoted + tr(": 地址的每段在 0 到 255 之间", ": each part of an address is 0 to 255");
        case RangeError::ShortPrefix: return quoted + tr(": 前缀长度至少为 16", ": the prefix length is at least 16");
        case RangeError::BadPrefix: return quoted + tr(": 前缀长度为 16 到 32", ": the prefix length is 16 to 32");
        case RangeError::Backward: return quoted + tr(": 结束地址在开始地址之前", ": the last address comes before the first");
        case RangeError::NotUnicast:
            return quoted + tr(": 含有 0.x.x.x、组播或广播地址", ": holds 0.x.x.x, multicast or broadcast addresses");
        case RangeError::TooMany:
            // The limit in the text comes from ScanRanges::kMaxAddresses, so the message follows
            // that constant.
            return quoted + tr(": 所有网段合计超过 ", ": all ranges together hold more than ") +
                   std::to_string(ScanRanges::kMaxAddresses) + tr(" 个地址", " addresses");
        case RangeError::Duplicate: return quoted + tr(": 已在列表中", ": is in the list already");
    }
    // Reached only for a value outside the listed enumerators.
    return quoted;
}

std::string FormatHostOrder(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 0xFF) + "." + std::to_string(a >> 8 & 0xFF) + "." +
           std::to_string(a & 0xFF);
}

}  // namespace platform
