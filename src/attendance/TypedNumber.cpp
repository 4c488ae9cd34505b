#include "attendance/TypedNumber.h"

#include "platform/Text.h"

namespace attendance {

bool TypedNumberWithin(std::string_view text, int maximum) {
    // " 8" is 8: blanks in front must not hide a number out of range
    int value = platform::typedNumber(text);
    return value >= 0 && value <= maximum;
}

}  // namespace attendance
