#include "media/LibraryErrors.h"

#include <cstdarg>
#include <cstdio>

extern "C" {
#include <libavutil/log.h>
}

namespace media {
namespace {

// Bounds of what is kept: a line, and lines per capture.
constexpr std::size_t kMaxLine = 512;
constexpr std::size_t kMaxLines = 8;
// libavutil/imgutils.c: "Picture size %ux%u is invalid", "Picture size %ux%u exceeds ...".
constexpr const char* kPictureSize = "Picture size %ux%u";
// libavformat/rtsp.c: "method %s failed: %d%s" with the server's status code and reason phrase.
constexpr const char* kMethodFailed = "method ";
constexpr const char* kFailed = " failed: ";

thread_local LibraryErrors* t_capture = nullptr;

}  // namespace

struct LibraryErrorsSink {
    static void log(void*, int level, const char* format, va_list args) {
        if (level > AV_LOG_ERROR || t_capture == nullptr) return;
        char line[kMaxLine];
        std::vsnprintf(line, sizeof line, format, args);
        t_capture->add(line);
    }
};

void LibraryErrors::install() { av_log_set_callback(&LibraryErrorsSink::log); }

LibraryErrors::LibraryErrors() : m_outer(t_capture) { t_capture = this; }

LibraryErrors::~LibraryErrors() { t_capture = m_outer; }

void LibraryErrors::clear() { m_lines.clear(); }

void LibraryErrors::add(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (m_lines.size() == kMaxLines) m_lines.erase(m_lines.begin());
    m_lines.push_back(std::move(line));
}

std::optional<std::pair<unsigned, unsigned>> LibraryErrors::refusedPicture() const {
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        unsigned width = 0, height = 0;
        if (std::sscanf(line->c_str(), kPictureSize, &width, &height) == 2) return std::make_pair(width, height);
    }
    return std::nullopt;
}

std::optional<std::string> LibraryErrors::serverRefusal() const {
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        if (line->rfind(kMethodFailed, 0) != 0) continue;
        const auto failed = line->find(kFailed);
        if (failed == std::string::npos) continue;
        const std::string status = line->substr(failed + std::char_traits<char>::length(kFailed));
        // the code and the phrase as the server sent them; FFmpeg puts no blank between
        const std::size_t digits = status.find_first_not_of("0123456789");
        const std::size_t phrase = status.find_first_not_of(' ', digits == std::string::npos ? status.size() : digits);
        std::string shown = status.substr(0, digits);
        if (phrase != std::string::npos) shown.append(" ").append(status, phrase);
        // the server's words are shown: none of its control characters go with them
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        return shown;
    }
    return std::nullopt;
}

}  // namespace media
