/*
 * Builds an attendance result in one pass. The constructor gives each distinct ticked card a group
 * index in ascending card order, add keeps only records whose card is ticked and whose formatted
 * day lies within the range, and finish sorts the kept rows. QueryAttendanceFile streams the file
 * into add and returns the result, or nothing when the file cannot be opened.
 */
#include "records/AttendQuery.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace records {
namespace {

constexpr std::size_t kDateSize = 10;

}  // namespace

AttendQuery::AttendQuery(const std::vector<TickedPerson>& ticked, std::string begin, std::string end)
    : m_begin(std::move(begin)), m_end(std::move(end)) {
    // The last ticked row of a card names its records.
    std::map<std::string, std::string> nameOf;
    // The map collapses duplicate cards, the later name winning, and iterates in ascending byte
    // order, so group numbers follow card order.
    for (const TickedPerson& p : ticked) nameOf[p.card] = p.name;
    for (auto& [card, name] : nameOf) {
        m_groupOf.emplace(card, static_cast<std::uint32_t>(m_result.m_groups.size()));
        m_result.m_groups.push_back({card, name});
    }
}

void AttendQuery::add(const AttendFileRecord& record) {
    // Counted before any filter, so order is the record's position in the whole file, used to
    // break ties between equal times.
    std::uint32_t order = m_seen++;
    if (m_begin.empty() || m_end.empty()) return;
    auto it = m_groupOf.find(record.card);
    if (it == m_groupOf.end()) return;
    // Empty for time 0 or times before the epoch once shifted; such records are dropped.
    std::string_view time = m_clock.format(record.time);
    if (time.empty()) return;
    std::string_view day = time.substr(0, kDateSize);
    // The YYYY-MM-DD prefix compares as text in date order, both ends included.
    if (day < m_begin || day > m_end) return;
    AttendResult::Row row{it->second, order, record.state, {}};
    std::memcpy(row.time, time.data(), kTimeTextSize);
    m_result.m_rows.push_back(row);
}

AttendResult AttendQuery::finish() {
    auto& rows = m_result.m_rows;
    std::sort(rows.begin(), rows.end(), [](const AttendResult::Row& a, const AttendResult::Row& b) {
        if (a.group != b.group) return a.group < b.group;
        int c = std::memcmp(a.time, b.time, kTimeTextSize);
        // Within a group later times come first; equal time texts fall back to file order.
        if (c != 0) return c > 0;
        return a.order < b.order;
    });
    m_groupOf.clear();
    // The result is moved out, so finish is meant to be called once.
    return std::move(m_result);
}

}  // namespace records

namespace records {

std::optional<AttendResult> QueryAttendanceFile(const std::string& path, const std::vector<TickedPerson>& ticked,
                                                const std::string& begin, const std::string& end) {
    AttendQuery query(ticked, begin, end);
    if (!ReadAttendInfoFile(path, [&query](const AttendFileRecord& r) { query.add(r); })) return std::nullopt;
    return query.finish();
}

}  // namespace records
