/*
 * Does blocking socket I/O for one connection while still noticing the shared stop flag. The
 * constructor sets a 50 ms receive timeout, so each recv returns at least that often, and every
 * wait is cut into 50 ms slices that recheck the flag. Reads end on data, close, error, deadline
 * or stop. Sends loop over partial writes and use MSG_NOSIGNAL, so a closed peer gives a failure
 * instead of SIGPIPE.
 */
#include "devsim/Connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>

#include <cerrno>
#include <thread>

namespace devsim {
namespace {

// Longest a wait or a blocking receive goes without rechecking the stop flag.
constexpr std::chrono::milliseconds kSlice{50};

}  // namespace

Connection::Connection(int fd, std::string peer, std::string local, const std::atomic<bool>& stop)
    : m_socket(fd), m_peer(std::move(peer)), m_local(std::move(local)), m_stop(stop) {
    // a blocking receive wakes at least this often, to see a stop
    timeval slice{0, static_cast<suseconds_t>(std::chrono::microseconds(kSlice).count())};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
}

// Polls in slices of at most 50 ms until the socket is readable, the deadline passes or a stop
// comes; a 120 ms timeout polls 50, 50, then the 20 ms left.
bool Connection::waitReadable(std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_stop.load()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (m_socket.waitReadable(std::min(left, kSlice)) == platform::WaitResult::Ready) return true;
    }
    return false;
}

// The deadline spans the whole call, not each recv: each EAGAIN marks one expired 50 ms receive
// timeout, so an idle of 200 ms gives -1 after about four empty slices.
long Connection::readSome(char* into, std::size_t size, std::chrono::milliseconds idle) {
    auto deadline = std::chrono::steady_clock::now() + idle;
    for (;;) {
        // one blocking call a read: it wakes with the data, or after a slice to see a stop
        long n = ::recv(fd(), into, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (m_stop.load() || std::chrono::steady_clock::now() >= deadline) return -1;
            continue;
        }
        return n;
    }
}

// Loops readSome until size bytes are in, with idle restarting for each piece; a close or failure
// part way leaves the bytes read so far in into.
bool Connection::readExact(char* into, std::size_t size, std::chrono::milliseconds idle) {
    while (size > 0) {
        long n = readSome(into, size, idle);
        if (n <= 0) return false;
        into += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// send may take only part of the bytes, so the rest is resent until all are out; 0 or an error
// gives false.
bool Connection::sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        long n = ::send(fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// sendmsg sends both buffers in one call without a joined copy. While part of head is unsent, both
// are resent from where head stopped. Once head is out, the extra sent bytes are cut from body and
// the rest goes through the single-buffer sendAll: head 100, body 1000, 600 sent leaves body's
// last 500.
bool Connection::sendAll(std::string_view head, std::string_view body) {
    while (!head.empty()) {
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()}, {const_cast<char*>(body.data()), body.size()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 2;
        long n = ::sendmsg(fd(), &message, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        std::size_t sent = static_cast<std::size_t>(n);
        if (sent < head.size()) {
            head.remove_prefix(sent);
        } else {
            body.remove_prefix(sent - head.size());
            head = {};
        }
    }
    return sendAll(body);
}

// Reads and discards whatever the peer sends; a read that sees a close or an error ends the hold,
// as does a stop.
void Connection::holdUntilClosed() {
    char sink[4096];
    while (!m_stop.load()) {
        if (!waitReadable(kSlice)) continue;
        if (readSome(sink, sizeof sink, kSlice) <= 0) return;
    }
}

// shutdown ends both directions before the descriptor is closed.
void Connection::drop() {
    ::shutdown(fd(), SHUT_RDWR);
    m_socket.close();
}

void Connection::pause(std::chrono::milliseconds time) const { SleepUnlessStopped(time, m_stop); }

// Sleeps in steps of at most 50 ms, rechecking stop between them, so a 1 s pause ends within about
// 50 ms of a stop.
void SleepUnlessStopped(std::chrono::milliseconds time, const std::atomic<bool>& stop) {
    auto deadline = std::chrono::steady_clock::now() + time;
    while (!stop.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::min(kSlice, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         deadline - std::chrono::steady_clock::now())));
}

}  // namespace devsim
