#include "platform/Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

// One converter per call keeps this safe from any thread; iconv_open is cheap
// next to the network waits around every conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv_open ") + from + " -> " + to + ": " + std::strerror(errno));
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; on an unconvertible sequence calls
    // onBad(in, left) which returns how many input bytes to skip and appends its
    // replacement to out.
    template <typename OnBad>
    std::string run(std::string_view input, OnBad onBad) {
        std::string out;
        out.reserve(input.size() * 3 / 2 + 4);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (truncated sequence at the end)
            std::size_t skip = onBad(out, in, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

std::string gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) return std::string(gbk);
    Converter conv("UTF-8", "GBK");
    return conv.run(gbk, [](std::string& out, const char*, std::size_t) {
        out += "\xEF\xBF\xBD";
        return std::size_t{1};
    });
}

std::string utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    Converter conv("GBK", "UTF-8");
    return conv.run(utf8, [](std::string& out, const char* in, std::size_t left) {
        out += '?';
        std::size_t n = utf8SequenceLength(static_cast<unsigned char>(*in));
        return n <= left ? n : left;
    });
}

std::size_t gbkLength(std::string_view utf8) { return utf8ToGbk(utf8).size(); }

namespace {

// The length of the well-formed UTF-8 sequence at p[0..n), 0 when there is none.
// incomplete is set when the bytes end inside a sequence that was valid so far.
std::size_t utf8SequenceAt(const unsigned char* p, std::size_t n, bool& incomplete) {
    incomplete = false;
    unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t len = utf8SequenceLength(c);
    if (len == 1) return 0;  // stray continuation or 0xF8..0xFF
    // the second byte's range excludes overlong forms, surrogates and values past U+10FFFF
    unsigned char low = 0x80, high = 0xBF;
    if (c == 0xE0) low = 0xA0;
    else if (c == 0xED) high = 0x9F;
    else if (c == 0xF0) low = 0x90;
    else if (c == 0xF4) high = 0x8F;
    else if (c < 0xC2 || c > 0xF4) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= n) {
            incomplete = true;
            return 0;
        }
        unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xBF;
        if (p[k] < lo || p[k] > hi) return 0;
    }
    return len;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    bool incomplete;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = utf8SequenceAt(p + i, text.size() - i, incomplete);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string deviceTextToUtf8(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    // Read as UTF-8: characters kept, each broken spot one U+FFFD, a character
    // cut off by the end of its field dropped.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string utf8;
    utf8.reserve(bytes.size());
    std::size_t characters = 0, broken = 0;
    bool incomplete = false;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t len = utf8SequenceAt(p + i, bytes.size() - i, incomplete);
        if (incomplete) break;
        if (len == 0) {
            utf8 += "\xEF\xBF\xBD";
            ++broken;
            // one replacement for the whole broken spot
            do ++i;
            while (i < bytes.size() && (p[i] & 0xC0) == 0x80);
            continue;
        }
        if (len > 1) ++characters;
        utf8.append(bytes.substr(i, len));
        i += len;
    }
    // GBK text reads as UTF-8 with about as many broken spots as characters;
    // UTF-8 with a stray byte or a cut tail has more characters than faults.
    // A cut tail alone, with no whole character, is a GBK pair as likely.
    if (characters > broken || (broken == 0 && !incomplete)) return utf8;
    return gbkToUtf8(bytes);
}

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string_view firstCharacters(std::string_view text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && chars++ == maxChars) return text.substr(0, i);
    }
    return text;
}

std::string_view fieldText(const char* field, std::size_t width) {
    return {field, strnlen(field, width)};
}

int leadingNumber(std::string_view text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 2147483647) return 2147483647;
    }
    return static_cast<int>(value);
}

int leadingSignedNumber(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int magnitude = leadingNumber(text);
    return negative ? -magnitude : magnitude;
}

int typedNumber(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    return leadingSignedNumber(first == std::string_view::npos ? std::string_view() : text.substr(first));
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace platform
