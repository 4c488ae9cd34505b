/*
 * Converts between UTF-8 and UTF-16 one code point at a time, putting U+FFFD in place of anything
 * that does not decode to a character.
 */
#include "export/WideText.h"

#include <cstdint>

namespace xls {

std::u16string Utf8ToUtf16(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        // The lead byte fixes the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
        // continuation byte or 0xF8 and above gives 0, which counts as invalid.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the input fails here, before any of its bytes is read.
        bool good = len != 0 && i + len <= in.size();
        for (std::size_t k = 1; good && k < len; ++k) {
            unsigned char c = static_cast<unsigned char>(in[i + k]);
            good = (c & 0xC0) == 0x80;
            cp = cp << 6 | (c & 0x3F);
        }
        // overlong forms, surrogates and values past U+10FFFF are not characters
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // For example C0 80 decodes to 0, below kMin[2] of 0x80, so it is rejected as overlong.
        good = good && cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!good) {
            out.push_back(u'\uFFFD');
            // A bad sequence consumes only its lead byte, so the bytes after it are tried again as
            // new starts: E2 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 after the subtraction, giving the pair D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
    std::string out;
    // At most three bytes per UTF-16 unit: a surrogate pair is two units and needs only four
    // bytes.
    out.reserve(in.size() * 3);
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::uint32_t cp = in[i];
        // A high surrogate combines only with a low surrogate immediately after it; any other
        // surrogate on its own becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace xls
