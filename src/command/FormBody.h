#pragma once
// The form-like text of the HTTP transport, both ways:
//   ?key1=value1&key2=value2
// Keys and values travel as they are: no percent-encoding, no escaping; on the
// way out each is made UTF-8 on its own (ToUtf8).
#include <cstddef>
#include <string>
#include <string_view>

#include "command/CommandParams.h"

namespace command {

// "" for no parameters, else "?" and key=value pairs in key order joined by
// "&", each key and value in its UTF-8 form.
std::string EncodeFormBody(const CommandParams& params);

// Reads "?k=v&k=v" into reply by assignment. False on an empty text or a text
// that ends in the middle of a pair (entries read before stay); true for a
// complete text and for one that does not start with "?" (nothing read).
bool ParseFormReply(std::string_view text, CommandParams& reply);

// The UTF-8 form of a text: text inside the program is UTF-8 already and stays
// as it is; bytes that are not valid UTF-8 are taken as GBK, the code page of
// the devices, and converted.
std::string ToUtf8(std::string_view text);

// The same into a caller's buffer with its terminating zero. Returns the bytes
// written, the zero included; 0 (nothing written) when text is null or the
// result does not fit in capacity.
std::size_t ToUtf8(const char* text, char* buffer, std::size_t capacity);

}  // namespace command
