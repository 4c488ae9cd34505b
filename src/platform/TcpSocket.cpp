/*
 * Wraps an IPv4 stream socket for connecting with a time limit, setting options, and sending and
 * receiving. connect makes the socket non-blocking only for the attempt and then restores its
 * flags. receiveBefore keeps the socket blocking and bounds each recv with SO_RCVTIMEO, remembered
 * in m_receiveTimeout so the option is set again only when the limit changes.
 */
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// A receive waiting for a far deadline wakes this often on the way.
constexpr std::chrono::microseconds kReceiveSlice = std::chrono::milliseconds(100);

}  // namespace

// If socket() fails, the Socket is invalid, and connect refuses it.
TcpSocket::TcpSocket() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}

bool TcpSocket::connect(const Endpoint& to, std::chrono::milliseconds timeout) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(to.port);
    unsigned a;
    if (!valid() || !parseIpv4(to.address, a)) return false;
    sa.sin_addr.s_addr = a;

    int fd = m_socket.fd();
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    bool ok = rc == 0;
    // Writable means the attempt has ended; SO_ERROR tells whether it succeeded. A timeout or a
    // wait error leaves ok false.
    if (!ok && errno == EINPROGRESS && m_socket.waitWritable(timeout) == WaitResult::Ready) {
        int err = 0;
        socklen_t len = sizeof err;
        ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    ::fcntl(fd, F_SETFL, flags);
    return ok;
}

bool TcpSocket::setLinger(bool on, std::chrono::seconds time) {
    // On with a zero time makes close discard unsent data and reset the connection.
    linger l{on ? 1 : 0, static_cast<int>(time.count())};
    return ::setsockopt(m_socket.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool TcpSocket::setSendBuffer(int bytes) { return m_socket.setOption(SOL_SOCKET, SO_SNDBUF, bytes); }

bool TcpSocket::setNoDelay(bool on) { return m_socket.setOption(IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0); }

bool TcpSocket::sendAll(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE failure instead of a SIGPIPE.
        // Bytes sent before a failure stay sent.
        long n = ::send(m_socket.fd(), p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

long TcpSocket::receiveSome(void* buffer, std::size_t capacity) {
    for (;;) {
        long n = ::recv(m_socket.fd(), buffer, capacity, 0);
        if (n < 0 && errno == EINTR) continue;
        // 0 means the peer closed the connection; -1 comes with errno.
        return n;
    }
}

long TcpSocket::receiveBefore(void* buffer, std::size_t capacity, std::chrono::steady_clock::time_point deadline) {
    using std::chrono::microseconds;
    for (;;) {
        auto left = std::chrono::duration_cast<microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // The same result as a recv that timed out, so callers handle both alike.
            errno = EAGAIN;
            return -1;
        }
        // The blocking call's limit, set again only when it changes: near the
        // deadline, never in the middle of a transfer.
        microseconds limit = std::min(left, kReceiveSlice);
        if (limit != m_receiveTimeout) {
            // 50000 µs splits into tv_sec 0 and tv_usec 50000.
            timeval tv{static_cast<time_t>(limit.count() / 1000000), static_cast<suseconds_t>(limit.count() % 1000000)};
            if (::setsockopt(m_socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return -1;
            m_receiveTimeout = limit;
        }
        long n = ::recv(m_socket.fd(), buffer, capacity, 0);
        // EAGAIN here is a slice running out; the loop recomputes the time left. Data, 0 and other
        // errors are returned as they are.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return n;
    }
}

}  // namespace platform
