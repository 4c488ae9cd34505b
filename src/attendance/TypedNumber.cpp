#include "attendance/TypedNumber.h"

#include "platform/Text.h"

namespace attendance {

bool TypedNumberWithin(std::string_view text, int maximum) {
    // " 8" is 8: blanks in front must not hide a number out of range
    std::size_t first = text.find_first_not_of(" \t\n\v\f\r");
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    int value = platform::leadingSignedNumber(text);
    return value >= 0 && value <= maximum;
}

}  // namespace attendance
