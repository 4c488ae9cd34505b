#pragma once
// A UDP/IPv4 socket with the options the searches set, by their wire names.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Socket.h"

namespace platform {

class UdpSocket {
public:
    // Creates the socket; valid() tells whether that worked.
    UdpSocket();

    bool valid() const { return m_socket.valid(); }
    Socket& socket() { return m_socket; }
    int fd() const { return m_socket.fd(); }

    bool bind(const std::string& address, unsigned short port);
    unsigned short localPort() const;
    // The bound address in network order; 0 when unbound or bound to any.
    unsigned localAddress() const;

    // Fixes the peer, which makes the system choose the route and the local
    // address for it; nothing is sent. Returns 0 or the errno of the refusal
    // (EACCES: a broadcast address; ENETUNREACH: no route).
    int connect(std::uint32_t hostOrderAddress, unsigned short port);

    bool setBroadcast(bool on);
    bool setReuseAddress(bool on);
    bool setMulticastTtl(int ttl);
    bool setMulticastLoop(bool on);
    // Joins group on the interface with the given address ("0.0.0.0" = default).
    bool joinGroup(const std::string& group, const std::string& interfaceAddress);

    // Returns the bytes sent, or -1.
    long sendTo(const Endpoint& to, const void* data, std::size_t size);
    long sendTo(std::uint32_t hostOrderAddress, unsigned short port, const void* data, std::size_t size);
    // Receives one datagram of at most capacity bytes; returns its size or -1.
    long receive(void* buffer, std::size_t capacity, Endpoint* from = nullptr);

    // Like receive, without waiting: -1 when nothing is queued.
    long receiveNow(void* buffer, std::size_t capacity);

    WaitResult waitReadable(std::chrono::milliseconds timeout) const { return m_socket.waitReadable(timeout); }

private:
    Socket m_socket;
};

}  // namespace platform
