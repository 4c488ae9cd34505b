#include "devsim/UdpResponder.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kScanRequest = "pc scan";
constexpr std::string_view kHdsRequest = "SEARCH * HDS/1.0";
constexpr std::size_t kMaxDatagram = 65536;

}  // namespace

UdpResponder::UdpResponder(const Lab& lab, Journal& journal) : m_lab(lab), m_journal(journal) {
    auto listen = [&](const platform::Endpoint& at, const std::vector<std::string>& groups, bool hds) {
        Listener l{platform::UdpSocket(), at, hds};
        if (!l.socket.valid() || !l.socket.setReuseAddress(true) || !l.socket.bind(at.address, at.port))
            throw std::runtime_error("cannot listen on " + at.text());
        for (const std::string& g : groups)
            if (!l.socket.joinGroup(g, "0.0.0.0")) throw std::runtime_error("cannot join group " + g);
        l.bound.port = l.socket.localPort();
        m_listeners.push_back(std::move(l));
    };
    for (const auto& e : lab.scanListen) listen(e, lab.scanGroups, false);
    for (const auto& e : lab.hdsListen) listen(e, lab.hdsGroups, true);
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

void UdpResponder::onDatagram(Listener& listener, const platform::Endpoint& from, std::string_view bytes) {
    std::size_t index = static_cast<std::size_t>(&listener - m_listeners.data());
    m_journal.record(listener.hds ? "hds" : "scan", "", from.text(), listener.bound.text(), bytes);
    std::string_view expected = listener.hds ? kHdsRequest : kScanRequest;
    if (bytes.substr(0, expected.size()) != expected) return;

    auto now = Clock::now();
    for (const SimDevice& d : m_lab.devices) {
        if (listener.hds ? !d.answersHds : !d.answersScan) continue;
        const ReplyFault& f = listener.hds ? d.hdsFault : d.scanFault;
        if (f.silent) continue;
        std::string reply = listener.hds        ? d.hdsReplyText()
                            : m_recordSource ? d.scanReplyBytes(m_recordSource(d))
                                             : d.scanReplyBytes();
        for (int i = 0; i < f.repeat; ++i) {
            auto at = now + std::chrono::milliseconds(f.delayMs + i * f.intervalMs);
            m_pending.emplace(at, Pending{index, from, reply});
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
        while (!pending.empty() && pending.begin()->first <= now) {
            Pending& p = pending.begin()->second;
            m_listeners[p.listener].socket.sendTo(p.to, p.bytes.data(), p.bytes.size());
            pending.erase(pending.begin());
        }
        int timeout = 100;
        if (!pending.empty()) {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(pending.begin()->first - now).count();
            timeout = static_cast<int>(std::clamp<long long>(wait, 0, 100));
        }
        for (auto& p : fds) p.revents = 0;
        if (::poll(fds.data(), fds.size(), timeout) <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            platform::Endpoint from;
            long n = m_listeners[i].socket.receive(buffer.data(), buffer.size(), &from);
            if (n >= 0) onDatagram(m_listeners[i], from, std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        }
    }
}

}  // namespace devsim
