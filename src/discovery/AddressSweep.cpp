#include "discovery/AddressSweep.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "discovery/BroadcastSearch.h"
#include "platform/Timing.h"

namespace discovery {
namespace {

using Clock = std::chrono::steady_clock;

// Replies come as fast as the sweep asks; a busy machine may leave the search
// thread waiting, and the system's default buffer holds only a few hundred
// replies (the system caps this at its rmem_max).
constexpr int kReceiveBuffer = 4 << 20;

// Which local socket of a list has the address the system chose.
platform::UdpSocket* socketWithAddress(const std::vector<platform::UdpSocket*>& sockets, unsigned networkOrder) {
    for (platform::UdpSocket* s : sockets)
        if (s->localAddress() == networkOrder) return s;
    return sockets.empty() ? nullptr : sockets.front();
}

}  // namespace

AddressSweep::AddressSweep(std::vector<platform::UdpSocket*> scanSockets, std::vector<platform::UdpSocket*> hdsSockets,
                           HdsSearch& hds)
    : m_scan(std::move(scanSockets)), m_hds(std::move(hdsSockets)), m_hdsSearch(hds) {
    for (const auto* list : {&m_scan, &m_hds})
        for (platform::UdpSocket* s : *list) s->socket().setOption(SOL_SOCKET, SO_RCVBUF, kReceiveBuffer);
}

bool AddressSweep::routeTo(std::uint32_t address, unsigned short port, Route& route) {
    int refused = m_routeProbe.connect(address, port);
    // EACCES: a broadcast address, which a sweep never sends to
    if (refused == EACCES || refused == ENETUNREACH || refused == EHOSTUNREACH) return false;
    unsigned source = refused == 0 ? m_routeProbe.localAddress() : 0;
    route = {socketWithAddress(m_scan, source), socketWithAddress(m_hds, source)};
    return true;
}

bool AddressSweep::collect(DeviceTable& table) {
    static thread_local std::uint8_t buffer[scan::kReceiveBuffer];
    // zeroed before every receive: an HDS reply ends at its first zero byte
    auto receive = [](platform::UdpSocket* s, std::size_t max) {
        std::memset(buffer, 0, max + 1);
        return s->receiveNow(buffer, max);
    };
    bool any = false;
    for (platform::UdpSocket* s : m_scan) {
        for (long n; (n = receive(s, scan::kMaxReceive)) >= 0;) {
            any = true;
            auto size = static_cast<std::size_t>(n);
            if (size >= scan::kMinReply && size <= scan::kMaxReply) table.AddBroadcastReply(buffer, size);
        }
    }
    for (platform::UdpSocket* s : m_hds) {
        for (long n; (n = receive(s, hds::kMaxReceive)) >= 0;) {
            any = true;
            if (m_heldHds.size() < kMaxHeldHdsReplies)
                m_heldHds.push_back(ParseHdsReply(std::string_view(reinterpret_cast<const char*>(buffer))));
        }
    }
    return any;
}

void AddressSweep::Run(const SweepTarget& target, DeviceTable& table, SweepProgress& progress) {
    progress.done = 0;
    progress.total = target.ranges ? target.ranges->addressCount() : 0;
    if (progress.total == 0 || (m_scan.empty() && m_hds.empty()) || !m_routeProbe.valid()) return;
    m_heldHds.clear();

    std::vector<pollfd> fds;
    for (const auto* list : {&m_scan, &m_hds})
        for (platform::UdpSocket* s : *list) fds.push_back({s->fd(), POLLIN, 0});

    const auto spans = target.ranges->merged();
    std::size_t span = 0;
    std::uint64_t next = spans.front().first;  // 64 bits: the last address of a span may be 255.255.255.254
    const auto start = Clock::now();
    const std::chrono::duration<double> perDatagram(1.0 / target.rate);
    std::uint64_t sent = 0;
    auto lastActivity = start;

    for (;;) {
        auto now = Clock::now();
        // every datagram whose time has come; the schedule is kept from the start, so it does not drift
        while (span < spans.size() && start + sent * perDatagram <= now) {
            auto address = static_cast<std::uint32_t>(next);
            Route route;
            if (routeTo(address, target.scanPort, route)) {
                if (route.scan) {
                    route.scan->sendTo(address, target.scanPort, scan::kRequest, sizeof scan::kRequest);
                    ++sent;
                }
                if (route.hds) {
                    std::string request = m_hdsSearch.BuildHdsRequest();
                    route.hds->sendTo(address, target.hdsPort, request.data(), request.size());
                    ++sent;
                }
                lastActivity = now;
            }
            ++progress.done;
            if (++next > spans[span].second && ++span < spans.size()) next = spans[span].first;
        }
        if (collect(table)) lastActivity = Clock::now();

        Clock::time_point until = span < spans.size()
                                      ? start + std::chrono::duration_cast<Clock::duration>(sent * perDatagram)
                                      : lastActivity + platform::timing().sweepEndWait;
        now = Clock::now();
        if (span >= spans.size() && now >= until) break;
        auto wait = std::max(until - now, Clock::duration::zero());
        timespec ts{static_cast<time_t>(wait / std::chrono::seconds(1)),
                    static_cast<long>((wait % std::chrono::seconds(1)) / std::chrono::nanoseconds(1))};
        for (auto& p : fds) p.revents = 0;
        ::ppoll(fds.data(), fds.size(), &ts, nullptr);
    }
    for (const HdsFields& device : m_heldHds) table.AddHdsDevice(device);
    m_heldHds.clear();
}

}  // namespace discovery
