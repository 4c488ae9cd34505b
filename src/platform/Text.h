#pragma once
// Text inside the program is UTF-8; GBK exists only at the edges that carry it
// and is converted here, in one place.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// GBK bytes -> UTF-8. Bytes that do not convert become U+FFFD, so the result is
// always valid UTF-8.
std::string gbkToUtf8(std::string_view gbk);

// UTF-8 -> GBK. Characters GBK cannot hold become "?".
std::string utf8ToGbk(std::string_view utf8);

// Byte length of the text once encoded as GBK: the limits devices enforce
// count a Chinese character as two.
std::size_t gbkLength(std::string_view utf8);

// Both encodings keep ASCII as it is; most texts are plain ASCII, and this
// spares them a conversion.
bool isAscii(std::string_view text);

bool isValidUtf8(std::string_view text);

// Text of unknown encoding from a device. UTF-8 in substance (more whole
// multi-byte characters than broken spots) is kept: a character cut off by the
// end of the bytes is dropped, each broken spot becomes U+FFFD. Anything else
// is read as GBK.
std::string deviceTextToUtf8(std::string_view bytes);

// Cuts text to at most maxBytes without splitting a UTF-8 character.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

// The first maxChars characters of UTF-8 text (all of it when shorter).
std::string_view firstCharacters(std::string_view text, std::size_t maxChars);

// The zero-terminated text at the start of a fixed-width field.
std::string_view fieldText(const char* field, std::size_t width);

std::string toUpperAscii(std::string_view text);

// A number typed by a user or shown in a cell, read by its leading decimal
// digits: "80" -> 80, "8080abc" -> 8080, "" or "x1" -> 0.
int leadingNumber(std::string_view text);

// The same with an optional sign in front, as a typed range check reads it:
// "-1" -> -1, "+7" -> 7, "-" -> 0.
int leadingSignedNumber(std::string_view text);

// A number as a user types it: white space in front skipped, then read as
// leadingSignedNumber: " 8" -> 8, "\t-1" -> -1, "  +64" -> 64.
int typedNumber(std::string_view text);

}  // namespace platform
