/*
 * Keeps ranges in the order they were added and checks each new one against the rest: a repeated
 * text, or a total past kMaxAddresses, is refused. merged() sorts the spans and joins those that
 * overlap or touch, and addressCount sums them so a shared address counts once. Lists are
 * comma-separated text, read from and written to the settings file through ProfileFile.
 */
#include "platform/ScanRanges.h"

#include <algorithm>

#include "platform/ProfileFile.h"
#include "platform/SettingsFile.h"

namespace platform {

bool ScanRanges::add(std::string_view text, std::string& error) {
    RangeError why = RangeError::None;
    auto range = AddressRange::Parse(text, why);
    // The parsed text is compared, not the raw input. Ranges that only overlap are allowed;
    // overlap just does not count twice.
    if (range && std::any_of(m_ranges.begin(), m_ranges.end(), [&](const AddressRange& r) { return r.text == range->text; }))
        why = RangeError::Duplicate;
    if (why == RangeError::None) {
        // The range is added before counting because the count needs the merge. A new range inside
        // an existing 65536-address span keeps the total at 65536 and is accepted. One more
        // address outside that span makes 65537, so it is taken back.
        m_ranges.push_back(*range);
        if (addressCount() <= kMaxAddresses) return true;
        m_ranges.pop_back();
        why = RangeError::TooMany;
    }
    // The message names the parsed text when parsing worked, otherwise the raw input.
    error = RangeErrorText(why, range ? range->text : text);
    return false;
}

bool ScanRanges::remove(std::string_view text) {
    return std::erase_if(m_ranges, [&](const AddressRange& r) { return r.text == text; }) > 0;
}

std::vector<std::string> ScanRanges::texts() const {
    std::vector<std::string> out;
    for (const auto& r : m_ranges) out.push_back(r.text);
    return out;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ScanRanges::merged() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (const auto& r : m_ranges) spans.emplace_back(r.first, r.last);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const auto& s : spans) {
        // Widened so that a span ending at 0xFFFFFFFF does not wrap to 0 when 1 is added. (1,5)
        // and (6,9) join into (1,9), while (1,5) and (7,9) stay apart.
        if (!out.empty() && std::uint64_t{s.first} <= std::uint64_t{out.back().second} + 1)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    return out;
}

std::uint64_t ScanRanges::addressCount() const {
    std::uint64_t n = 0;
    // Counted in 64 bits: the full span 0 to 0xFFFFFFFF gives 4294967296.
    for (const auto& [first, last] : merged()) n += std::uint64_t{last} - first + 1;
    return n;
}

bool ScanRanges::ParseList(std::string_view list, ScanRanges& out, std::string& error) {
    ScanRanges ranges;
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        // Blank items are skipped, so "a,,b" and a trailing comma still parse.
        bool blank = item.find_first_not_of(" \t") == std::string_view::npos;
        if (!blank && !ranges.add(item, error)) return false;
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    // `out` is replaced only on success; a bad item leaves it as it was.
    out = std::move(ranges);
    return true;
}

bool ScanRanges::Load(const std::string& path, ScanRanges& out, std::string& error) {
    // A missing or oversized file, or a missing key, reads as "", which becomes an empty list.
    auto value = ProfileFile::Load(path).get(kSettingsSection, kSettingsKey);
    if (!ParseList(value.value_or(""), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ScanRanges::save(const std::string& path) const {
    std::string joined;
    // Joined without spaces. An empty list writes "scan=" with an empty value.
    for (const auto& r : m_ranges) joined += (joined.empty() ? "" : ",") + r.text;
    return UpdateSettingsFile(path, [&](ProfileFile& file) { return file.set(kSettingsSection, kSettingsKey, joined); });
}

}  // namespace platform
