#pragma once
// A failure of the HTTP client (device unreachable, connection reset, reply
// cut off). The exchange shows nothing for it; callers decide.
#include <stdexcept>
#include <string>

namespace command {

class TransportError : public std::runtime_error {
public:
    TransportError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    // The client's own error code (a CURLcode).
    int code() const { return m_code; }

private:
    int m_code;
};

// A local file that cannot be created or written where the caller must hear of it.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace command
