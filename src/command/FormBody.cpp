/*
 * Encodes parameters as the "?k=v&k=v" text of the HTTP transport and reads such a text back, with
 * no escaping either way. The encoder walks the map in key order and converts each key and value
 * to UTF-8 on its own. The parser walks separators by index and assigns into the caller's map as
 * it goes.
 */
#include "command/FormBody.h"

#include <cstring>

#include "platform/Text.h"

namespace command {

std::string EncodeFormBody(const CommandParams& params) {
    std::string body;
    for (const auto& [key, value] : params) {
        // The first pair is opened with '?', every later one with '&'.
        body += body.empty() ? '?' : '&';
        // each text alone: one value in GBK must not decide how the others read
        body += ToUtf8(key);
        body += '=';
        body += ToUtf8(value);
    }
    return body;
}

bool ParseFormReply(std::string_view text, CommandParams& reply) {
    if (text.empty()) return false;
    // A reply without the leading '?' reads as complete but adds nothing.
    if (text.front() != '?') return true;
    std::size_t p = 0;  // the "?" or "&" before the next key
    for (;;) {
        // A trailing '&' makes the next search find no '=', so "?a=1&" stores a and returns false.
        if (p >= text.size()) return false;
        std::size_t eq = text.find('=', p);
        if (eq == std::string_view::npos) return false;
        std::string key(text.substr(p + 1, eq - p - 1));
        std::size_t v = eq + 1;
        // "?a=" ends right after '=', so a is set to "" and the text counts as complete.
        if (v >= text.size()) {
            reply[key].clear();
            return true;
        }
        std::size_t amp = text.find('&', v);
        if (amp == std::string_view::npos) {
            reply[key] = std::string(text.substr(v));
            return true;
        }
        // For "?a=1&b=2": p=0, eq=2, key "a", v=3, amp=4, value "1"; p becomes 4 and the next
        // round reads b=2 up to the end.
        reply[key] = std::string(text.substr(v, amp - v));
        p = amp;
    }
}

std::string ToUtf8(std::string_view text) { return platform::deviceTextToUtf8(text); }

std::size_t ToUtf8(const char* text, char* buffer, std::size_t capacity) {
    if (!text) return 0;
    std::string utf8 = ToUtf8(std::string_view(text));
    std::size_t needed = utf8.size() + 1;
    // needed counts the terminating zero, so a capacity equal to the UTF-8 length alone is too
    // small.
    if (needed > capacity || !buffer) return 0;
    std::memcpy(buffer, utf8.c_str(), needed);
    return needed;
}

}  // namespace command
