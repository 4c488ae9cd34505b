/*
 * Owns the close and poll waits for Socket, and converts IPv4 and "address:port" text. Both waits
 * go through waitFor, which fixes its deadline once. A signal that interrupts poll therefore
 * resumes with only the time left, not the whole timeout. Addresses stay in network byte order, as
 * inet_pton gives them.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace platform {
namespace {

WaitResult waitFor(int fd, short events, std::chrono::milliseconds timeout) {
    // An invalid socket fails at once without polling.
    if (fd < 0) return WaitResult::Error;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // rounded up, so a wait never ends before its time
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Past the deadline, a zero-timeout poll still checks once without blocking.
        if (left.count() < 0) left = std::chrono::milliseconds{0};
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(left.count()));
        if (rc > 0) return WaitResult::Ready;  // POLLERR/POLLHUP count as ready: the next call reports it
        if (rc == 0) return WaitResult::Timeout;
        if (errno != EINTR) return WaitResult::Error;
    }
}

}  // namespace

void Socket::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

WaitResult Socket::waitReadable(std::chrono::milliseconds timeout) const { return waitFor(m_fd, POLLIN, timeout); }
WaitResult Socket::waitWritable(std::chrono::milliseconds timeout) const { return waitFor(m_fd, POLLOUT, timeout); }

bool Socket::setOption(int level, int name, int value) {
    return ::setsockopt(m_fd, level, name, &value, sizeof value) == 0;
}

bool parseIpv4(const std::string& text, unsigned& networkOrder) {
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    networkOrder = a.s_addr;
    return true;
}

bool isDottedIpv4(const std::string& text) {
    unsigned ignored;
    return parseIpv4(text, ignored);
}

std::string formatIpv4(unsigned networkOrder) {
    in_addr a{};
    a.s_addr = networkOrder;
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

bool parseEndpoint(const std::string& text, Endpoint& out) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    std::string address = text.substr(0, colon);
    if (!isDottedIpv4(address)) return false;
    unsigned port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, port);
    if (ec != std::errc{} || ptr != last || first == last || port > 65535) return false;
    out = {address, static_cast<unsigned short>(port)};
    return true;
}

}  // namespace platform
