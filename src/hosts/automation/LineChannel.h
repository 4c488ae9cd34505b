#pragma once
// JSON lines in on a file descriptor, out on another; reading waits in short
// slices so posted work can run between them.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hosts::automation {

class LineChannel {
public:
    LineChannel(int in, int out) : m_in(in), m_out(out) {}

    enum class Read { Line, Timeout, End };
    // One line without its line feed, waiting at most timeout.
    Read readLine(std::string& line, std::chrono::milliseconds timeout);

    // Safe from any thread: each message is one whole line.
    void write(const nlohmann::json& message);

private:
    int m_in;
    int m_out;
    std::string m_buffer;
    bool m_eof = false;
    std::mutex m_writeMutex;
};

}  // namespace hosts::automation
