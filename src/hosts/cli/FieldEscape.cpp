/*
 * Implements the escaping the header describes. EscapeField walks the text one UTF-8 sequence at a
 * time and decides for each whether to copy it or write it as escapes. UnescapeField reverses this
 * byte by byte, so UnescapeField(EscapeField(t)) gives t back. A backslash is doubled, and a
 * copied multi-byte sequence holds only bytes of 0x80 and above, so no copied byte can start an
 * escape.
 */
#include "hosts/cli/FieldEscape.h"

namespace hosts::cli {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr unsigned char kDelete = 0x7f;

// The length of the well-formed UTF-8 sequence starting at text[i] (RFC 3629:
// no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    // Offsets are relative to i; indexes past the lead byte are read only after the bounds check
    // below.
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    // Leads 0x80..0xc1 give 0: continuation bytes and the overlong two-byte leads 0xc0 and 0xc1.
    // For example, 0xe2 gives 3.
    std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    // Leads above 0xf4 would start code points past U+10FFFF. A sequence cut short by the end of
    // the text is also invalid.
    if (length == 0 || lead > 0xf4 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((at(k) & 0xc0) != 0x80) return 0;
    // The second-byte bounds reject overlong three- and four-byte forms (after 0xe0 and 0xf0), the
    // surrogates (after 0xed) and values past U+10FFFF (after 0xf4).
    if ((lead == 0xe0 && at(1) < 0xa0) || (lead == 0xed && at(1) > 0x9f) || (lead == 0xf0 && at(1) < 0x90) ||
        (lead == 0xf4 && at(1) > 0x8f))
        return 0;
    return length;
}

// U+0080..U+009F are encoded as 0xc2 followed by 0x80..0x9f.
bool isC1Control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xc2 &&
           static_cast<unsigned char>(sequence[1]) < 0xa0;
}

// Unicode's explicit directional marks, embeddings, overrides and isolates (UAX #9, 2.1-2.6).
bool isBidiControl(std::string_view sequence) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(sequence[k]); };
    if (sequence.size() == 2) return at(0) == 0xd8 && at(1) == 0x9c;  // U+061C
    if (sequence.size() != 3 || at(0) != 0xe2) return false;
    // U+200E and U+200F are e2 80 8e and 8f, and U+202A..U+202E are e2 80 aa..ae. U+2066..U+2069
    // follow as e2 81 a6..a9.
    if (at(1) == 0x80) return at(2) == 0x8e || at(2) == 0x8f || (at(2) >= 0xaa && at(2) <= 0xae);
    return at(1) == 0x81 && at(2) >= 0xa6 && at(2) <= 0xa9;
}

void appendHex(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0f];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = sequenceLength(text, i);
        if (byte == '\\') out += "\\\\";
        else if (byte == '\t') out += "\\t";
        else if (byte == '\n') out += "\\n";
        else if (byte == '\r') out += "\\r";
        else if (byte < 0x20 || byte == kDelete || length == 0) appendHex(out, byte);
        else if (isC1Control(text.substr(i, length)) || isBidiControl(text.substr(i, length))) {
            // Every byte of the sequence is escaped; U+202E, for example, becomes \xe2\x80\xae.
            for (std::size_t k = 0; k < length; ++k) appendHex(out, static_cast<unsigned char>(text[i + k]));
        } else {
            out.append(text.substr(i, length));
        }
        i += length == 0 ? 1 : length;
    }
    return out;
}

std::optional<std::string> UnescapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // A lone backslash at the end of the text is malformed.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out.push_back('\\'); break;
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 'x': {
                // Both hex digits must exist and be valid. Either case is accepted, although
                // EscapeField writes only lowercase.
                int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
                int low = high >= 0 ? hexValue(text[i + 2]) : -1;
                if (low < 0) return std::nullopt;
                out.push_back(static_cast<char>(high << 4 | low));
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

}  // namespace hosts::cli
