/*
 * Splits profile text into lines and answers get and set by scanning them: a section runs from its
 * header line up to the next header line, and names match without ASCII case. set changes or
 * inserts one line at most, or appends a new section at the end. text() and save() then write
 * every other line back as read, each ended with CR LF. Load reads the file for Parse, and save
 * replaces it through ReplacingFile.
 */
#include "platform/ProfileFile.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "platform/ReplacingFile.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    // The length runs from the first to the last non-blank: "  a b \r" gives b = 2 and last = 4,
    // so the result is "a b".
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

// Names compare without case, ASCII only whatever the locale (the GUI sets the user's).
bool sameName(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

// The name of a "[name]" line, nothing for other lines.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    // A lone "[" and a line with no "]" are not headers. Text after the "]" is ignored, so "[
    // Timer ] ; note" names "Timer", and "[]" names an empty section.
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// The key of a "key=value" line and where its value starts.
std::optional<std::pair<std::string_view, std::size_t>> keyOf(std::string_view line) {
    std::size_t eq = line.find('=');
    // A line starting with ";" after its blanks is a comment even when it holds "=". The key ends
    // at the first "=", so a value may itself hold "=". The returned offset indexes the untrimmed
    // line.
    if (eq == std::string_view::npos || trim(line).starts_with(';')) return std::nullopt;
    return std::make_pair(trim(line.substr(0, eq)), eq + 1);
}

bool lineSafe(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile p;
    // Too large: the empty profile, as if the file were missing.
    if (text.size() > kMaxBytes) return p;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Dropping a CR before the LF makes CR LF and LF files parse alike. A final "\n" adds no
        // empty line: "a\n\nb\n" gives "a", "" and "b".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        p.m_lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return p;
}

ProfileFile ProfileFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // in pieces, stopping once past the limit: Parse refuses a file that large
    std::string bytes;
    std::array<char, 16 * 1024> piece;
    // The loop stops once more than kMaxBytes are held, so at most one extra 16 KiB piece is read
    // before Parse refuses the text. A short last piece still counts through gcount().
    while (bytes.size() <= kMaxBytes && in.read(piece.data(), piece.size()).gcount() > 0)
        bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    return Parse(bytes);
}

std::size_t ProfileFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (auto name = sectionName(m_lines[i]); name && sameName(*name, section)) return i;
    return m_lines.size();
}

std::optional<std::string> ProfileFile::get(std::string_view section, std::string_view key) const {
    // A missing section yields lines.size(), so the loop starts past the end and finds nothing.
    for (std::size_t i = findSection(section) + 1; i < m_lines.size() && !sectionName(m_lines[i]); ++i)
        if (auto k = keyOf(m_lines[i]); k && sameName(k->first, key))
            return std::string(trim(std::string_view(m_lines[i]).substr(k->second)));
    return std::nullopt;
}

bool ProfileFile::set(std::string_view section, std::string_view key, std::string_view value) {
    auto nameSafe = [](std::string_view s) {
        // A name with "=", "[" or "]" would read back as a different key or a header. An empty
        // value is allowed.
        return !trim(s).empty() && lineSafe(s) && s.find_first_of("=[]") == std::string_view::npos;
    };
    if (!nameSafe(section) || !nameSafe(key) || !lineSafe(value)) return false;
    std::string line = std::string(key) + "=" + std::string(value);
    std::size_t header = findSection(section);
    // A missing section is appended at the end with its key.
    if (header == m_lines.size()) {
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(std::move(line));
        return true;
    }
    std::size_t i = header + 1;
    std::size_t lastKey = header;
    for (; i < m_lines.size() && !sectionName(m_lines[i]); ++i) {
        auto k = keyOf(m_lines[i]);
        if (!k) continue;
        if (sameName(k->first, key)) {
            // The whole line is replaced, so the key takes the case it is given now.
            m_lines[i] = std::move(line);
            return true;
        }
        lastKey = i;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), std::move(line));
    return true;
}

std::string ProfileFile::text() const {
    std::string out;
    for (const std::string& line : m_lines) out += line + "\r\n";
    return out;
}

bool ProfileFile::save(const std::string& path) const {
    std::string bytes = text();
    ReplacingFile file(path, OutputPath::ProgramOwn);
    // Short-circuits: if the temporary file could not be made, nothing is written, and an
    // unfinished file is removed when `file` is destroyed.
    return file.ok() && file.write(bytes.data(), bytes.size()) && file.commit();
}

}  // namespace platform
