/*
 * Wraps the system calls of one IPv4 datagram socket. Addresses come either as dotted text, which
 * parseIpv4 turns into an s_addr value, or as host-order integers passed through htonl. Most
 * methods return the system call's own result (byte counts, -1), the option setters return true on
 * success, and connect returns 0 or errno.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

namespace platform {
namespace {

// The struct is zeroed first, so a failed parse leaves no leftover bytes; the parsed value goes
// into s_addr as it comes, unlike the host-order overloads.
bool toSockaddr(const std::string& address, unsigned short port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    unsigned a;
    if (!parseIpv4(address, a)) return false;
    out.sin_addr.s_addr = a;
    return true;
}

}  // namespace

// SOCK_CLOEXEC keeps the descriptor from passing into programs started by exec; a failed socket()
// leaves a descriptor that valid() reports as unusable.
UdpSocket::UdpSocket() : m_socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

bool UdpSocket::bind(const std::string& address, unsigned short port) {
    sockaddr_in sa;
    if (!toSockaddr(address, port, sa)) return false;
    return ::bind(m_socket.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
}

// Returns 0 both when getsockname fails and when no port is bound yet.
unsigned short UdpSocket::localPort() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(m_socket.fd(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

// A getsockname failure also gives 0, so 0 cannot tell a failure from an unbound socket.
unsigned UdpSocket::localAddress() const {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(m_socket.fd(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return sa.sin_addr.s_addr;
}

int UdpSocket::connect(std::uint32_t hostOrderAddress, unsigned short port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(hostOrderAddress);
    // errno is read immediately after the failed call, before any later call can change it.
    return ::connect(m_socket.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : errno;
}

bool UdpSocket::setBroadcast(bool on) { return m_socket.setOption(SOL_SOCKET, SO_BROADCAST, on); }
bool UdpSocket::setReuseAddress(bool on) { return m_socket.setOption(SOL_SOCKET, SO_REUSEADDR, on); }
bool UdpSocket::setMulticastTtl(int ttl) { return m_socket.setOption(IPPROTO_IP, IP_MULTICAST_TTL, ttl); }
bool UdpSocket::setMulticastLoop(bool on) { return m_socket.setOption(IPPROTO_IP, IP_MULTICAST_LOOP, on); }

bool UdpSocket::joinGroup(const std::string& group, const std::string& interfaceAddress) {
    ip_mreq mreq{};
    unsigned g, i;
    if (!parseIpv4(group, g) || !parseIpv4(interfaceAddress, i)) return false;
    mreq.imr_multiaddr.s_addr = g;
    mreq.imr_interface.s_addr = i;
    return ::setsockopt(m_socket.fd(), IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) == 0;
}

// An address that does not parse returns -1 without a system call, the same value as a failed
// send. MSG_NOSIGNAL stops a send error from raising SIGPIPE.
long UdpSocket::sendTo(const Endpoint& to, const void* data, std::size_t size) {
    sockaddr_in sa;
    if (!toSockaddr(to.address, to.port, sa)) return -1;
    return ::sendto(m_socket.fd(), data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}

long UdpSocket::sendTo(std::uint32_t hostOrderAddress, unsigned short port, const void* data, std::size_t size) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(hostOrderAddress);
    return ::sendto(m_socket.fd(), data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
}

// MSG_DONTWAIT makes only this call non-blocking and leaves the socket's own mode as it is; the
// sender's address is not taken.
long UdpSocket::receiveNow(void* buffer, std::size_t capacity) {
    return ::recv(m_socket.fd(), buffer, capacity, MSG_DONTWAIT);
}

long UdpSocket::receive(void* buffer, std::size_t capacity, Endpoint* from) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    long n = ::recvfrom(m_socket.fd(), buffer, capacity, 0, reinterpret_cast<sockaddr*>(&sa), &len);
    // from is filled only on success; on -1 it keeps its old contents.
    if (n >= 0 && from) *from = {formatIpv4(sa.sin_addr.s_addr), ntohs(sa.sin_port)};
    return n;
}

}  // namespace platform
