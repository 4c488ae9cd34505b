/*
 * Answers device searches over UDP for every device of a lab. Each scan or HDS listener is bound
 * and joined to its groups, and every datagram received is journalled with the address it was sent
 * to. A datagram starting with the right request text makes each device it reaches schedule its
 * reply. Replies wait by send time, earliest first, and run() sends those that are due before
 * polling the sockets again, so fault delays and repeats need no extra threads.
 */
#include "devsim/UdpResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kScanRequest = "pc scan";
constexpr std::string_view kHdsRequest = "SEARCH * HDS/1.0";
constexpr std::size_t kMaxDatagram = 65536;
constexpr const char* kAnyAddress = "0.0.0.0";
// Many devices answer one sweep: the replies of a burst wait in the socket.
constexpr int kReceiveBuffer = 4 << 20;

bool broadcastOrGroup(const std::string& address) {
    unsigned a = 0;
    if (!platform::parseIpv4(address, a)) return false;
    unsigned first = a & 0xFF;  // network order: the first octet in the low byte
    return a == 0xFFFFFFFFu || (first >= 224 && first <= 239);
}

// One datagram with the address it was sent to.
long receiveWithDestination(int fd, char* buffer, std::size_t capacity, platform::Endpoint& from, std::string& to) {
    sockaddr_in peer{};
    iovec io{buffer, capacity};
    // Room for one IP_PKTINFO record, which tells which local address the datagram was sent to.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr msg{};
    msg.msg_name = &peer;
    msg.msg_namelen = sizeof peer;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    long n = ::recvmsg(fd, &msg, 0);
    if (n < 0) return n;
    from = {platform::formatIpv4(peer.sin_addr.s_addr), ntohs(peer.sin_port)};
    // The destination stays empty when no such record came with the datagram.
    to.clear();
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
            to = platform::formatIpv4(reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_addr.s_addr);
    return n;
}

// A reply from the given source address ("": the system's choice).
void sendFrom(int fd, const std::string& source, const platform::Endpoint& to, const std::string& bytes) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(to.port);
    unsigned address = 0;
    // An unparseable destination sends nothing, and send errors are not reported.
    if (!platform::parseIpv4(to.address, address)) return;
    peer.sin_addr.s_addr = address;
    iovec io{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_name = &peer;
    msg.msg_namelen = sizeof peer;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    unsigned src = 0;
    // When a source is given, IP_PKTINFO's spec_dst sets the reply's source address, so a device
    // answers from the address it was asked at.
    if (!source.empty() && platform::parseIpv4(source, src)) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = IPPROTO_IP;
        c->cmsg_type = IP_PKTINFO;
        c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        reinterpret_cast<in_pktinfo*>(CMSG_DATA(c))->ipi_spec_dst.s_addr = src;
    }
    ::sendmsg(fd, &msg, MSG_NOSIGNAL);
}

}  // namespace

UdpResponder::UdpResponder(const Lab& lab, Journal& journal) : m_lab(lab), m_journal(journal) {
    auto listen = [&](const platform::Endpoint& at, const std::vector<std::string>& groups, bool hds) {
        Listener l{platform::UdpSocket(), at, hds};
        if (!l.socket.valid() || !l.socket.setReuseAddress(true) || !l.socket.bind(at.address, at.port))
            throw std::runtime_error("cannot listen on " + at.text());
        for (const std::string& g : groups)
            if (!l.socket.joinGroup(g, "0.0.0.0")) throw std::runtime_error("cannot join group " + g);
        // Without this option no destination record arrives for receiveWithDestination to read.
        l.socket.socket().setOption(IPPROTO_IP, IP_PKTINFO, 1);
        l.socket.socket().setOption(SOL_SOCKET, SO_RCVBUFFORCE, kReceiveBuffer);
        // Resolves a port of 0 to the one the system actually bound.
        l.bound.port = l.socket.localPort();
        m_listeners.push_back(std::move(l));
    };
    for (const auto& e : lab.scanListen) listen(e, lab.scanGroups, false);
    for (const auto& e : lab.hdsListen) listen(e, lab.hdsGroups, true);
    // Several devices may share an address; all of them are kept under it.
    for (const SimDevice& d : lab.devices) m_byAddress[d.address].push_back(&d);
}

std::vector<const SimDevice*> UdpResponder::reachedBy(const Listener& listener, const std::string& to) const {
    bool ownHost = listener.bound.address == kAnyAddress;
    if (ownHost) {
        if (auto found = m_byAddress.find(to); found != m_byAddress.end()) return found->second;
        if (!broadcastOrGroup(to)) return {};
    }
    std::vector<const SimDevice*> all;
    for (const SimDevice& d : m_lab.devices) all.push_back(&d);
    return all;
}

std::vector<std::string> UdpResponder::scanEndpoints() const {
    std::vector<std::string> out;
    for (const auto& l : m_listeners)
        if (!l.hds) out.push_back(l.bound.text());
    return out;
}

std::vector<std::string> UdpResponder::hdsEndpoints() const {
    std::vector<std::string> out;
    for (const auto& l : m_listeners)
        if (l.hds) out.push_back(l.bound.text());
    return out;
}

void UdpResponder::onDatagram(Listener& listener, const platform::Endpoint& from, const std::string& to,
                              std::string_view bytes) {
    // The listener must be an element of m_listeners; its position is what a pending reply keeps.
    std::size_t index = static_cast<std::size_t>(&listener - m_listeners.data());
    bool ownHost = listener.bound.address == kAnyAddress;
    // a host's listener journals where the datagram went: which address a sweep asked
    std::string heardAt = ownHost && !to.empty() ? to + ":" + std::to_string(listener.bound.port) : listener.bound.text();
    m_journal.record(listener.hds ? "hds" : "scan", "", from.text(), heardAt, bytes);
    std::string_view expected = listener.hds ? kHdsRequest : kScanRequest;
    // A prefix check, so anything may follow the request text.
    if (bytes.substr(0, expected.size()) != expected) return;

    auto now = Clock::now();
    // A unicast request to the host is answered from that same address; a broadcast or group
    // request leaves the source to the system.
    std::string source = ownHost && !broadcastOrGroup(to) ? to : std::string();
    for (const SimDevice* device : reachedBy(listener, to)) {
        const SimDevice& d = *device;
        if (listener.hds ? !d.answersHds : !d.answersScan) continue;
        const ReplyFault& f = listener.hds ? d.hdsFault : d.scanFault;
        if (f.silent) continue;
        // When a record source is set, the device's current record replaces the one from the lab.
        std::string reply = listener.hds        ? d.hdsReplyText()
                            : m_recordSource ? d.scanReplyBytes(m_recordSource(d))
                                             : d.scanReplyBytes();
        for (int i = 0; i < f.repeat; ++i) {
            // Send times count from the moment of receipt: delay 100, interval 50 and repeat 3
            // give 100, 150 and 200 ms, and a repeat of 0 sends nothing.
            auto at = now + std::chrono::milliseconds(f.delayMs + i * f.intervalMs);
            m_pending.emplace(at, Pending{index, from, source, reply});
        }
    }
}

void UdpResponder::run(const std::atomic<bool>& stop) {
    auto& pending = m_pending;
    std::vector<pollfd> fds;
    for (const auto& l : m_listeners) fds.push_back({l.socket.fd(), POLLIN, 0});
    std::string buffer(kMaxDatagram, '\0');

    while (!stop.load()) {
        auto now = Clock::now();
        // Every reply already due goes out before the sockets are polled.
        while (!pending.empty() && pending.begin()->first <= now) {
            Pending& p = pending.begin()->second;
            sendFrom(m_listeners[p.listener].socket.fd(), p.from, p.to, p.bytes);
            pending.erase(pending.begin());
        }
        int timeout = 100;
        if (!pending.empty()) {
            // The wait is rounded up so the poll does not wake before the reply is due: 37.2 ms
            // gives 38. The 100 ms cap also bounds how late a stop is noticed.
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(pending.begin()->first - now).count();
            timeout = static_cast<int>(std::clamp<long long>(wait, 0, 100));
        }
        for (auto& p : fds) p.revents = 0;
        if (::poll(fds.data(), fds.size(), timeout) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            platform::Endpoint from;
            std::string to;
            long n = receiveWithDestination(fds[i].fd, buffer.data(), buffer.size(), from, to);
            // A failed receive is dropped.
            if (n >= 0) onDatagram(m_listeners[i], from, to, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
}

}  // namespace devsim
