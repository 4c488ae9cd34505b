/*
 * Parses and formats attendance times. Both parsers split at colons and check each part with the
 * two-digit reader. ParseDeviceTime drops a seconds part and then hands the rest to
 * ParseHourMinute.
 */
#include "attendance/AttendPeriod.h"

#include <cstdio>

namespace attendance {
namespace {

constexpr int kHours = 24;
constexpr int kMinutes = 60;

// One or two digits; nothing for anything else.
std::optional<int> twoDigits(std::string_view part) {
    // Three or more digits are refused, so a part is 0..99 before the day-range checks.
    if (part.empty() || part.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<HourMinute> ParseHourMinute(std::string_view text) {
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto hour = twoDigits(text.substr(0, colon));
    auto minute = twoDigits(text.substr(colon + 1));
    if (!hour || !minute || *hour >= kHours || *minute >= kMinutes) return std::nullopt;
    return HourMinute{*hour, *minute};
}

std::optional<HourMinute> ParseDeviceTime(std::string_view text) {
    // With no colon at all, npos + 1 wraps to 0, the search finds none, and ParseHourMinute
    // rejects the text; "08:05:30" splits at index 5.
    std::size_t colon = text.find(':', text.find(':') + 1);
    if (colon == std::string_view::npos) return ParseHourMinute(text);
    auto second = twoDigits(text.substr(colon + 1));
    if (!second || *second >= kMinutes) return std::nullopt;
    return ParseHourMinute(text.substr(0, colon));
}

std::string HourMinuteText(HourMinute time) {
    char text[8];
    // snprintf truncates rather than overflowing if a field somehow holds more than two digits.
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}

}  // namespace attendance
