#pragma once
// One text field of a line-oriented output (a search row's cell, a workbook
// cell of `xls dump`) written so that it stays one field on one line and puts
// nothing into the terminal: "\\" for a backslash, "\t", "\n", "\r", and
// "\xHH" (lowercase hex) for each byte of any other control character (C0,
// DEL, and the C1 controls U+0080..U+009F), of each bidirectional formatting
// character (which would reorder the rest of the line on a terminal: U+061C,
// U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) and for each byte that is
// not part of valid UTF-8. Everything else is copied.
#include <optional>
#include <string>
#include <string_view>

namespace hosts::cli {

std::string EscapeField(std::string_view text);

// The text EscapeField was given; nullopt when a backslash starts anything
// but the escapes above.
std::optional<std::string> UnescapeField(std::string_view text);

}  // namespace hosts::cli
