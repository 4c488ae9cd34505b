#include "attendance/TypedNumber.h"

#include "platform/Text.h"

namespace attendance {

bool TypedNumberWithin(std::string_view text, int maximum) {
    int value = platform::leadingSignedNumber(text);
    return value >= 0 && value <= maximum;
}

}  // namespace attendance
