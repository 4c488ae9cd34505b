#pragma once
// JSON lines in on a file descriptor, out on another; reading waits in short
// slices so posted work can run between them.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hosts::automation {

class LineChannel {
public:
    LineChannel(int in, int out) : m_in(in), m_out(out) {}

    // No op needs more; a longer line is refused whole, not held in memory.
    static constexpr std::size_t kMaxLine = std::size_t(1) << 20;

    enum class Read { Line, TooLong, Timeout, End };
    // One line without its line feed, waiting at most timeout. A line over
    // kMaxLine bytes is reported once as TooLong and skipped to its end.
    Read readLine(std::string& line, std::chrono::milliseconds timeout);

    // Safe from any thread: each message is one whole line.
    void write(const nlohmann::json& message);

private:
    int m_in;
    int m_out;
    std::string m_buffer;
    bool m_eof = false;
    bool m_skipping = false;  // inside a line already refused as too long
    std::mutex m_writeMutex;
};

}  // namespace hosts::automation
