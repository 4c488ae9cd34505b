#pragma once
// A TCP/IPv4 client socket with the options the transports set.
#include <chrono>
#include <cstddef>

#include "platform/Socket.h"

namespace platform {

class TcpSocket {
public:
    TcpSocket();

    bool valid() const { return m_socket.valid(); }
    Socket& socket() { return m_socket; }
    void close() { m_socket.close(); }

    bool connect(const Endpoint& to, std::chrono::milliseconds timeout);
    bool setLinger(bool on, std::chrono::seconds time);
    bool setSendBuffer(int bytes);
    // Stop-and-wait transfers would otherwise stall on the tail of each packet.
    bool setNoDelay(bool on);

    // Sends every byte or fails.
    bool sendAll(const void* data, std::size_t size);
    // One receive call; returns bytes read, 0 on an orderly close, -1 on error.
    long receiveSome(void* buffer, std::size_t capacity);
    // One receive call that waits for bytes until deadline at most: -1 with
    // errno EAGAIN once it has passed. A bulk transfer pays one call a read.
    long receiveBefore(void* buffer, std::size_t capacity, std::chrono::steady_clock::time_point deadline);

    WaitResult waitReadable(std::chrono::milliseconds timeout) const { return m_socket.waitReadable(timeout); }

private:
    Socket m_socket;
    std::chrono::microseconds m_receiveTimeout{0};  // the SO_RCVTIMEO set; 0 for none
};

}  // namespace platform
