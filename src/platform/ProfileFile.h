#pragma once
// A Windows profile file ("[section]" lines and "key=value" lines) as the
// program keeps its small records (Timer.ini). Names compare without regard
// to ASCII case, as Windows does. A change rewrites only the line it concerns:
// other sections, keys, comments and even damaged lines stay as they were.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
public:
    // A larger file is not a profile this program wrote; it reads as empty.
    static constexpr std::size_t kMaxBytes = 1 << 20;

    ProfileFile() = default;
    // Any bytes: lines that are neither a section nor a key are kept, unread.
    static ProfileFile Parse(std::string_view text);
    // The file at path; empty when it is missing, unreadable or too large.
    static ProfileFile Load(const std::string& path);

    // The value, blanks around it removed; nothing when the section or key is missing.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Sets the key, adding the section and the key where missing. Names and
    // values holding a line break, or names holding "=", "[" or "]", are refused.
    bool set(std::string_view section, std::string_view key, std::string_view value);

    std::string text() const;
    // Written beside path and renamed over it: a failure leaves the old file.
    bool save(const std::string& path) const;

private:
    // Index of the section's header line, or lines.size() when missing.
    std::size_t findSection(std::string_view section) const;

    std::vector<std::string> m_lines;  // without their line ends
};

}  // namespace platform
