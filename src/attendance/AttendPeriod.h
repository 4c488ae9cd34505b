#pragma once
// One attendance period: sign-in, sign-out or not in use, from a begin to an
// end time written "HH:MM".
#include <optional>
#include <string>
#include <string_view>

namespace attendance {

enum AttendType : int { kNotInUse = 0, kSignIn = 1, kSignOut = 2 };

struct AttendPeriod {
    int type = kNotInUse;
    std::string begin;  // "" when not set
    std::string end;
};

struct HourMinute {
    int hour = 0;
    int minute = 0;
};

// "8:05" or "08:05": one or two digits each side of the colon, within a day;
// nothing for any other text.
std::optional<HourMinute> ParseHourMinute(std::string_view text);

// "08:05", the form periods are stored and compared in.
std::string HourMinuteText(HourMinute time);

// A time as a terminal writes it, "8:05", "08:05" or "08:05:00", read to the
// minute (seconds within a minute are left out); nothing for any other text.
std::optional<HourMinute> ParseDeviceTime(std::string_view text);

// Minutes since midnight, the value periods are compared by.
inline int MinutesOf(HourMinute time) { return time.hour * 60 + time.minute; }

}  // namespace attendance
