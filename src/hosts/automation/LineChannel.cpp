/*
 * Splits bytes read from one descriptor into lines, and writes JSON messages as single lines to
 * another. readLine first serves what m_buffer already holds and only polls and reads when no
 * whole line is there, so one read can feed many calls. m_skipping carries a refused over-long
 * line across calls.
 */
#include "hosts/automation/LineChannel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace hosts::automation {

LineChannel::Read LineChannel::readLine(std::string& line, std::chrono::milliseconds timeout) {
    for (;;) {
        auto nl = m_buffer.find('\n');
        if (m_skipping) {
            // Drops the rest of the refused line; once its line feed is gone, the next line is
            // served in the same call.
            m_buffer.erase(0, nl == std::string::npos ? m_buffer.size() : nl + 1);
            m_skipping = nl == std::string::npos;
            if (!m_skipping) continue;
        } else if (nl != std::string::npos && nl <= kMaxLine) {
            line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return Read::Line;
        } else if (m_buffer.size() > kMaxLine) {
            m_buffer.erase(0, nl == std::string::npos ? m_buffer.size() : nl + 1);
            m_skipping = nl == std::string::npos;
            return Read::TooLong;
        }
        if (m_eof) {
            if (m_buffer.empty()) return Read::End;
            line = std::move(m_buffer);
            m_buffer.clear();
            return Read::Line;
        }
        pollfd p{m_in, POLLIN, 0};
        int rc = ::poll(&p, 1, static_cast<int>(timeout.count()));
        if (rc == 0) return Read::Timeout;
        if (rc < 0) {
            if (errno == EINTR) continue;
            // A poll failure other than an interrupted call is treated as end of input.
            m_eof = true;
            continue;
        }
        char buf[65536];
        long n = ::read(m_in, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            m_eof = true;
        } else {
            m_buffer.append(buf, static_cast<std::size_t>(n));
        }
    }
}

void LineChannel::write(const nlohmann::json& message) {
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(m_writeMutex);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        long n = ::write(m_out, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace hosts::automation
