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
    // The same without waiting: -1 with errno EAGAIN when nothing has arrived.
    long receiveWaiting(void* buffer, std::size_t capacity);

    WaitResult waitReadable(std::chrono::milliseconds timeout) const { return m_socket.waitReadable(timeout); }

private:
    Socket m_socket;
};

}  // namespace platform
