#pragma once
// The terminal's 16 attendance periods: read from the device's three "&"
// lists, edited one period at a time against overlaps, written back whole.
#include <array>
#include <string>

#include "attendance/AttendPeriod.h"
#include "command/CommandParams.h"

namespace attendance {

class AttendPeriodTable {
public:
    static constexpr std::size_t kPeriods = 16;

    // From the reply's AttendType, BeginTime and EndTime. Types other than
    // sign-in and sign-out load as not in use with no times; a time that is
    // missing or not a time of day loads empty.
    void load(const command::CommandParams& reply);

    const AttendPeriod& period(std::size_t n) const { return m_periods.at(n); }

    // Why period n may not become begin-end ("HH:MM" each), "" when it may:
    // the first other period in use that it overlaps, or a begin after the end.
    // Times compare by their value, whatever the device's spelling.
    std::string editRefusal(std::size_t n, const std::string& begin, const std::string& end) const;

    void store(std::size_t n, AttendPeriod period) { m_periods.at(n) = std::move(period); }

    // The write request: 16 entries in each list, empty times as "00:00".
    command::CommandParams wireForm() const;

private:
    std::array<AttendPeriod, kPeriods> m_periods{};
};

}  // namespace attendance
