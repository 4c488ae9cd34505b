#pragma once
// RAII ownership of one BSD socket descriptor and the poll()-based waits all
// sockets share.
#include <chrono>
#include <string>
#include <utility>

namespace platform {

enum class WaitResult { Ready, Timeout, Error };

class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket() { close(); }
    Socket(Socket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Socket& operator=(Socket&& other) noexcept {
        if (this != &other) {
            close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close();

    // Waits until the socket is readable (or has an error or hang-up pending).
    WaitResult waitReadable(std::chrono::milliseconds timeout) const;
    WaitResult waitWritable(std::chrono::milliseconds timeout) const;

    bool setOption(int level, int name, int value);

private:
    int m_fd = -1;
};

// "a.b.c.d" -> network-order address; false when the text is not a dotted IPv4 address.
bool parseIpv4(const std::string& text, unsigned& networkOrder);
// Whether the text is exactly a dotted IPv4 address (what a device's row must hold before it names a host).
bool isDottedIpv4(const std::string& text);
std::string formatIpv4(unsigned networkOrder);

struct Endpoint {
    std::string address;
    unsigned short port = 0;
    std::string text() const { return address + ":" + std::to_string(port); }
};

// "ADDR:PORT" -> Endpoint; false on anything else.
bool parseEndpoint(const std::string& text, Endpoint& out);

}  // namespace platform
