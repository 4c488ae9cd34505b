#pragma once
// The address ranges a search sweeps, as the command line, the settings file
// ([discovery] scan=, comma-separated) and the ranges dialog give them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/AddressRange.h"

namespace platform {

class ScanRanges {
public:
    static constexpr std::uint64_t kMaxAddresses = 65536;
    static constexpr const char* kSettingsSection = "discovery";
    static constexpr const char* kSettingsKey = "scan";

    // Adds the range; false with the message naming it when it is malformed,
    // listed already, or would take the total past kMaxAddresses.
    bool add(std::string_view text, std::string& error);
    bool remove(std::string_view text);

    bool empty() const { return m_ranges.empty(); }
    const std::vector<AddressRange>& ranges() const { return m_ranges; }
    std::vector<std::string> texts() const;
    // Ascending, overlaps merged: each address once.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> merged() const;
    std::uint64_t addressCount() const;

    // "a, b, c"; false with the message of the first bad range.
    static bool ParseList(std::string_view list, ScanRanges& out, std::string& error);
    // scan= of the settings file at path; a missing file or key is an empty list.
    static bool Load(const std::string& path, ScanRanges& out, std::string& error);
    // Writes scan= into the settings file, keeping the rest of it.
    bool save(const std::string& path) const;

private:
    std::vector<AddressRange> m_ranges;
};

}  // namespace platform
