/*
 * Runs one listening socket per lab device that has a command configuration, and hands each
 * accepted connection to that device's HTTP or TCP service. The constructor builds, for each such
 * device, a DeviceState shared by both services and binds its listener. run polls all listeners on
 * one thread and passes each accepted socket to a ConnectionPool, where serve peeks at the first
 * four bytes to pick the service. currentRecord reads a state's identity, so a later search reply
 * reflects a rename.
 */
#include "devsim/CommandServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>
#include <thread>

#include "devsim/Connection.h"
#include "devsim/ConnectionPool.h"
#include "platform/Text.h"

namespace devsim {
namespace {

using namespace std::chrono_literals;

// How long a new connection may stay silent, or keep sending fewer than four bytes, before it is
// closed unserved.
constexpr auto kFirstBytesWait = 30s;

// Renders an IPv4 socket address as ADDR:PORT, taking the port out of network order; used for
// bound endpoints and for both ends of each connection.
std::string addressText(const sockaddr_in& a) {
    return platform::formatIpv4(a.sin_addr.s_addr) + ":" + std::to_string(ntohs(a.sin_port));
}

// Opens a listening IPv4 TCP socket and writes the address it actually got into bound, so a port
// of 0 comes back as the port the kernel picked.
platform::Socket listenOn(const std::string& address, int port, std::string& bound) {
    platform::Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    unsigned a = 0;
    std::string where = address + ":" + std::to_string(port);
    // The socket, the dotted address and the port range are all checked before bind, so a port
    // such as 70000 throws rather than binding the truncated 16-bit value set above.
    if (!s.valid() || !platform::parseIpv4(address, a) || port < 0 || port > 65535)
        throw std::runtime_error("cannot listen on " + where);
    sa.sin_addr.s_addr = a;
    // SO_REUSEADDR lets a restarted simulator bind the same port while old connections linger in
    // TIME_WAIT.
    s.setOption(SOL_SOCKET, SO_REUSEADDR, 1);
    // A failure here carries errno's text, such as an address not on this host or a port already
    // taken.
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s.fd(), 64) != 0)
        throw std::runtime_error("cannot listen on " + where + ": " + std::strerror(errno));
    socklen_t len = sizeof sa;
    ::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&sa), &len);
    bound = addressText(sa);
    return s;
}

// An HTTP request starts with a method in capitals and a blank; a frame starts
// with a little-endian length that is never made of such bytes (it would be
// over half a gigabyte).
enum class Protocol { Http, Tcp, None };

// Peeks without consuming until four bytes are queued, so the chosen service still reads the
// request from its first byte. A close, an error, a stop, or 30 s without four bytes gives None.
Protocol sniff(Connection& c) {
    char head[4];
    auto deadline = std::chrono::steady_clock::now() + kFirstBytesWait;
    for (;;) {
        if (!c.waitReadable(kFirstBytesWait)) return Protocol::None;
        long n = ::recv(c.fd(), head, sizeof head, MSG_PEEK);
        if (n <= 0) return Protocol::None;
        if (n == static_cast<long>(sizeof head)) break;
        if (std::chrono::steady_clock::now() > deadline) return Protocol::None;
        // Fewer than four bytes are queued and waitReadable would return at once on them, so a
        // short pause keeps this loop from spinning.
        c.pause(1ms);
    }
    // Four bytes that are each a capital or a blank, such as "GET " or "POST", mean HTTP; anything
    // else means the TCP protocol.
    if (head[0] < 'A' || head[0] > 'Z') return Protocol::Tcp;
    for (char ch : head)
        if ((ch < 'A' || ch > 'Z') && ch != ' ') return Protocol::Tcp;
    return Protocol::Http;
}

}  // namespace

// Devices without a command configuration get no entry in m_devices, so its indexes follow only
// the command-carrying devices, in lab order. A listen failure throws out of the constructor.
CommandServer::CommandServer(const Lab& lab, Journal& journal) : m_journal(journal) {
    for (const SimDevice& d : lab.devices) {
        if (!d.command) continue;
        Device dev;
        // Both services hold references to the state, so each part sits behind a unique_ptr;
        // moving the Device into the vector keeps those references valid.
        dev.state = std::make_unique<DeviceState>(d.address, *d.command, journal);
        dev.http = std::make_unique<HttpService>(*dev.state, journal);
        dev.tcp = std::make_unique<TcpService>(*dev.state, journal);
        dev.listener = listenOn(d.address, d.command->port, dev.bound);
        // currentRecord finds the device by comparing this pointer with the lab entry's address.
        dev.lab = &d;
        m_devices.push_back(std::move(dev));
    }
}

// Starts from the lab's configured record and overwrites the identity fields with the current
// ones. A device without a command channel matches no entry and keeps its configured record.
discovery::DeviceRecord CommandServer::currentRecord(const SimDevice& device) const {
    discovery::DeviceRecord record = device.record;
    for (const Device& d : m_devices) {
        if (d.lab != &device) continue;
        DeviceState::Identity now = d.state->identity();
        // Records whose httpPort is the TCP protocol port carry the name in GBK, so the UTF-8 name
        // is converted for them only.
        bool gbk = record.httpPort == discovery::kTcpProtocolPort;
        discovery::SetFieldText(record.deviceName, gbk ? platform::utf8ToGbk(now.name) : now.name);
        discovery::SetFieldText(record.deviceNumber, now.number);
        discovery::SetFieldText(record.productModel, now.model);
        // An empty version means none was set, so the record's own version stays.
        if (!now.version.empty()) discovery::SetFieldText(record.version, now.version);
    }
    return record;
}

std::vector<std::string> CommandServer::endpoints() const {
    std::vector<std::string> out;
    for (const Device& d : m_devices) out.push_back(d.bound);
    return out;
}

// Runs on a pool thread for one accepted socket, which is handed to a Connection together with
// both addresses as text.
void CommandServer::serve(Device& device, int fd, const std::atomic<bool>& stop) {
    sockaddr_in peer{}, local{};
    socklen_t len = sizeof peer;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len);
    len = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    Connection c(fd, addressText(peer), addressText(local), stop);
    switch (sniff(c)) {
    case Protocol::Http: device.http->serve(c); break;
    case Protocol::Tcp: device.tcp->serve(c); break;
    case Protocol::None: break;
    }
}

// Polls every listener with a 100 ms timeout, so a stop is seen within about that time; with no
// devices it sleeps in the same steps.
void CommandServer::run(const std::atomic<bool>& stop) {
    ConnectionPool pool;  // ended last: waits for the connections still served
    std::vector<pollfd> fds;
    // fds[i] belongs to m_devices[i]; the accept loop relies on this order to find the device.
    for (const Device& d : m_devices) fds.push_back({d.listener.fd(), POLLIN, 0});
    while (!stop.load()) {
        for (auto& p : fds) p.revents = 0;
        if (fds.empty() || ::poll(fds.data(), fds.size(), 100) <= 0) {
            if (fds.empty()) std::this_thread::sleep_for(100ms);
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept, such as from a peer that reset before it was taken, is skipped and
            // the listener is polled again.
            if (fd < 0) continue;
            Device& device = m_devices[i];
            // The device is captured by reference and fd by value; m_devices is not changed after
            // construction, so the reference stays valid.
            pool.run([this, &device, fd, &stop] { serve(device, fd, stop); });
        }
    }
}

}  // namespace devsim
