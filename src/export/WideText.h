#pragma once
// UTF-8 <-> UTF-16 for wide-text cells and names. Malformed UTF-8 and unpaired
// surrogates become U+FFFD, so either result is always well formed.
#include <string>
#include <string_view>

namespace xls {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace xls
