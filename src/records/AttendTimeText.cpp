#include "records/AttendTimeText.h"

namespace records {
namespace {

constexpr std::int64_t kBlockSeconds = 900;

}  // namespace

std::string_view AttendTimeText::format(std::int32_t t) {
    if (t == 0) return {};
    std::int64_t shifted = std::int64_t{t} - kTerminalClockAhead;
    if (shifted < 0) return {};
    std::int64_t block = shifted / kBlockSeconds;
    if (block != m_block) {
        std::time_t start = static_cast<std::time_t>(block * kBlockSeconds);
        // in time order the next quarter hour's start is already broken down
        if (block == m_block + 1 && m_nextKnown)
            m_blockStart = m_nextStart;
        else if (!localtime_r(&start, &m_blockStart))
            return {};
        std::time_t next = start + kBlockSeconds;
        m_nextKnown = localtime_r(&next, &m_nextStart) != nullptr;
        m_block = block;
        // The breakdown serves the whole quarter hour only where the zone's
        // offset is the same at its start and at the next one's, and the
        // quarter hour starts on a local quarter hour. Clocks that change
        // within it (St. John's, Casey, Gaza on a minute past the hour) or
        // local mean times that are not whole quarter hours have every second
        // broken down on its own.
        m_blockAligned = m_blockStart.tm_sec == 0 && m_blockStart.tm_min % 15 == 0 && m_nextKnown &&
                         m_nextStart.tm_gmtoff == m_blockStart.tm_gmtoff;
    }
    std::tm tm = m_blockStart;
    int within = static_cast<int>(shifted - block * kBlockSeconds);
    if (m_blockAligned) {
        tm.tm_min += within / 60;
        tm.tm_sec += within % 60;
    } else {
        std::time_t exact = static_cast<std::time_t>(shifted);
        if (!localtime_r(&exact, &tm)) return {};
    }
    // "%04d-%02d-%02d %02d:%02d:%02d" without the cost of a format per record
    char* p = m_text.data();
    int year = tm.tm_year + 1900;
    auto two = [&p](int v, char after) {
        *p++ = static_cast<char>('0' + v / 10);
        *p++ = static_cast<char>('0' + v % 10);
        if (after) *p++ = after;
    };
    two(year / 100, 0);
    two(year % 100, '-');
    two(tm.tm_mon + 1, '-');
    two(tm.tm_mday, ' ');
    two(tm.tm_hour, ':');
    two(tm.tm_min, ':');
    two(tm.tm_sec, 0);
    return {m_text.data(), kTimeTextSize};
}

}  // namespace records
