/*
 * Keeps the 16 periods between a device reply and a write request. load splits the three "&" lists
 * by index, editRefusal checks a proposed period against the others in use, and wireForm joins all
 * 16 back. Times keep the device's spelling but compare as minutes since midnight, with an empty
 * time counting as 00:00.
 */
#include "attendance/AttendPeriodTable.h"

#include <vector>

#include "attendance/ListText.h"
#include "platform/Text.h"

namespace attendance {
namespace {

constexpr const char* kTypeKey = "AttendType";
constexpr const char* kBeginKey = "BeginTime";
constexpr const char* kEndKey = "EndTime";
constexpr const char* kUnsetTime = "00:00";

std::vector<std::string> listOf(const command::CommandParams& reply, const char* key) {
    return SplitList(command::ValueOf(reply, key));
}

// The device's time, in its own spelling, when a picker can show it; else none.
std::string loadableTime(const std::string& text) { return ParseDeviceTime(text) ? text : std::string(); }

// A stored time's value; an empty one is sent, and so held, as 00:00.
int minutesOf(const std::string& text) { return MinutesOf(ParseDeviceTime(text).value_or(HourMinute{})); }

// Normalizes a time for messages: "8:05" shows as "08:05" and an empty one as "00:00".
std::string shown(const std::string& text) { return HourMinuteText(ParseDeviceTime(text).value_or(HourMinute{})); }

}  // namespace

void AttendPeriodTable::load(const command::CommandParams& reply) {
    std::vector<std::string> types = listOf(reply, kTypeKey);
    std::vector<std::string> begins = listOf(reply, kBeginKey);
    std::vector<std::string> ends = listOf(reply, kEndKey);
    // Periods past the reply's list, or whose type entry is empty, keep their earlier values.
    for (std::size_t k = 0; k < types.size() && k < kPeriods; ++k) {
        if (types[k].empty()) continue;
        int type = platform::leadingSignedNumber(types[k]);
        AttendPeriod& p = m_periods[k];
        if (type != kSignIn && type != kSignOut) {
            p = {};
            continue;
        }
        p.type = type;
        // When the entry is empty the time is not assigned and keeps its earlier value; an
        // unparseable one loads as "".
        if (!EntryOr(begins, k).empty()) p.begin = loadableTime(begins[k]);
        if (!EntryOr(ends, k).empty()) p.end = loadableTime(ends[k]);
    }
}

std::string AttendPeriodTable::editRefusal(std::size_t n, const std::string& begin, const std::string& end) const {
    const int B = minutesOf(begin), E = minutesOf(end);
    for (std::size_t i = 0; i < kPeriods; ++i) {
        const AttendPeriod& other = m_periods[i];
        if (i == n || other.type == kNotInUse) continue;
        const int b = minutesOf(other.begin), e = minutesOf(other.end);
        const std::string period = std::to_string(i) + "的时间" + shown(other.begin) + "-" + shown(other.end);
        // Touching ends count as overlap. Editing to 09:00-10:00 against 08:00-09:00 gives b=480 <
        // B=540 and e=540 >= 540, so the begin is refused.
        if (b < B && e >= B) return "开始时间" + begin + "和时间段" + period + "重叠，请重新输入";
        if (b <= E && e > E) return "结束时间" + end + "和时间段" + period + "重叠，请重新输入";
        if (b >= B && e <= E) return "时间" + begin + "-" + end + "包含时间段" + period + "，请重新输入";
    }
    // The order check comes after the overlap checks, so an overlap message wins; begin equal to
    // end passes.
    if (B > E) return "开始时间不能大于结束时间，请重新输入";
    return {};
}

command::CommandParams AttendPeriodTable::wireForm() const {
    std::vector<std::string> types, begins, ends;
    for (const AttendPeriod& p : m_periods) {
        types.push_back(std::to_string(p.type));
        // Unused periods are written too, so each list always has 16 entries.
        begins.push_back(p.begin.empty() ? kUnsetTime : p.begin);
        ends.push_back(p.end.empty() ? kUnsetTime : p.end);
    }
    return {{kTypeKey, JoinList(types)}, {kBeginKey, JoinList(begins)}, {kEndKey, JoinList(ends)}};
}

}  // namespace attendance
