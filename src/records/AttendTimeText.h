#pragma once
// The time text of an attendance record: the terminal counts seconds eight
// hours ahead, so the local time of t − 28800 s, "YYYY-MM-DD HH:MM:SS".
#include <array>
#include <cstdint>
#include <ctime>
#include <string_view>

namespace records {

inline constexpr std::int32_t kTerminalClockAhead = 28800;
inline constexpr std::size_t kTimeTextSize = 19;

class AttendTimeText {
public:
    // The text of t; empty for 0 and for times before the epoch once shifted.
    // Swipes come in time order, so a quarter hour's breakdown is reused
    // where the zone's offset holds over the whole quarter hour.
    std::string_view format(std::int32_t t);

private:
    std::array<char, kTimeTextSize + 1> m_text{};
    std::int64_t m_block = -1;  // quarter hour of the cached breakdown
    std::tm m_blockStart{};
    std::tm m_nextStart{};  // of the quarter hour after it
    bool m_nextKnown = false;
    bool m_blockAligned = false;
};

}  // namespace records
