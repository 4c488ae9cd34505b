#pragma once
// The attendance query: the records of the ticked persons within a date
// range, named after the person, grouped by card in ascending byte order and
// newest first within a group. Kept compact, so a million rows stay small.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/AttendInfoFile.h"
#include "records/AttendTimeText.h"

namespace records {

struct TickedPerson {
    std::string card;  // the terminal's bytes
    std::string name;  // UTF-8
};

class AttendResult {
public:
    std::size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    // the terminal's bytes
    const std::string& card(std::size_t row) const { return m_groups[m_rows[row].group].card; }
    const std::string& name(std::size_t row) const { return m_groups[m_rows[row].group].name; }
    std::string_view state(std::size_t row) const { return AttendStateText(m_rows[row].state); }
    std::string_view time(std::size_t row) const { return {m_rows[row].time, kTimeTextSize}; }

private:
    friend class AttendQuery;
    struct Group {
        std::string card;
        std::string name;
    };
    struct Row {
        std::uint32_t group;
        std::uint32_t order;  // file order, for records of the same second
        std::uint8_t state;
        char time[kTimeTextSize];
    };
    std::vector<Group> m_groups;  // ascending card
    std::vector<Row> m_rows;
};

class AttendQuery {
public:
    // begin and end are "YYYY-MM-DD", both days included; an empty one keeps nothing.
    AttendQuery(const std::vector<TickedPerson>& ticked, std::string begin, std::string end);

    void add(const AttendFileRecord& record);
    // The grouped, sorted result; the query is spent.
    AttendResult finish();

private:
    std::string m_begin;
    std::string m_end;
    AttendResult m_result;
    struct CardHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::uint32_t, CardHash, std::equal_to<>> m_groupOf;  // card -> group
    AttendTimeText m_clock;
    std::uint32_t m_seen = 0;
};

}  // namespace records

namespace records {

// The query over the file at path; nothing when it cannot be opened.
std::optional<AttendResult> QueryAttendanceFile(const std::string& path, const std::vector<TickedPerson>& ticked,
                                                const std::string& begin, const std::string& end);

}  // namespace records
