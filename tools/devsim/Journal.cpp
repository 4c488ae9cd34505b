/*
 * Opens the journal file for appending when a path is given, and writes each record as one JSON
 * line carrying a steady-clock timestamp in microseconds, the protocol, the device, both
 * endpoints, the byte count and the bytes in lowercase hex. Without a file, record returns at
 * once. The line is built outside the lock; only the write and flush hold the mutex, so lines from
 * different threads never interleave.
 */
#include "devsim/Journal.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace devsim {

Journal::Journal(const std::string& path) {
    if (!path.empty()) m_file = std::fopen(path.c_str(), "a");
}

Journal::~Journal() {
    if (m_file) std::fclose(m_file);
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

void Journal::record(std::string_view proto, std::string_view device, std::string_view from, std::string_view to,
                     std::string_view bytes) {
    if (!m_file) return;
    auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
    nlohmann::json line = {{"t_us", now.count()}, {"proto", proto}, {"device", device}, {"from", from},
                           {"to", to},           {"size", bytes.size()}, {"hex", toHex(bytes)}};
    // With the replace handler, text fields that are not valid UTF-8 are written with replacement
    // characters instead of making dump throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(m_mutex);
    std::fprintf(m_file, "%s\n", text.c_str());
    std::fflush(m_file);
}

}  // namespace devsim
