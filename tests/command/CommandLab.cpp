/*
 * Runs one simulated device in a devsim process on a loopback address leased for it, and reads
 * back its journal. The constructor describes a lab with empty scan and hds lists and a single
 * device carrying the given command object. received, waitReceived and lastState all decode the
 * journal's hex entries at call time, so they see only what the process had recorded by then. The
 * free helpers split command frames and raw HTTP requests into parts for assertions.
 */
#include "CommandLab.h"

#include <strings.h>

#include <thread>

#include "support/LoopbackLease.h"

namespace commandtest {

CommandLab::CommandLab(int httpPort, const nlohmann::json& command)
    : m_address(testsupport::LeaseLoopbackAddress()), m_port(httpPort) {
    // The record carries httpPort and a fixed mac, and the answers list starts empty.
    nlohmann::json lab = {{"scan", nlohmann::json::array()},
                          {"hds", nlohmann::json::array()},
                          {"devices",
                           {{{"address", m_address},
                             {"answers", nlohmann::json::array()},
                             {"record", {{"httpPort", httpPort}, {"mac", "00A1B2C3D4E5"}}},
                             {"command", command}}}}};
    m_devsim = std::make_unique<testsupport::DevsimProcess>(lab);
}

std::vector<nlohmann::json> CommandLab::entries(const std::string& proto) const { return m_devsim->journal(proto); }

std::vector<std::string> CommandLab::received(const std::string& proto) const {
    std::vector<std::string> out;
    for (const auto& e : entries(proto)) out.push_back(testsupport::FromHex(e.at("hex")));
    return out;
}

std::vector<std::string> CommandLab::waitReceived(const std::string& proto, std::size_t count,
                                                  std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto got = received(proto);
        // Polls every 10 ms. At the deadline it returns whatever is there, which can be fewer than
        // count, so callers must check the size themselves.
        if (got.size() >= count || std::chrono::steady_clock::now() > deadline) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

nlohmann::json CommandLab::lastState() const {
    auto states = received("state");
    // Gives a null json when no state entry has been journalled yet.
    return states.empty() ? nlohmann::json() : nlohmann::json::parse(states.back());
}

command::DeviceEndpoint UnreachableEndpoint(int port) { return {testsupport::LeaseLoopbackAddress(), port}; }

// endpoint is assigned on both paths. A null command leases a fresh address with the same port
// where nothing listens.
std::unique_ptr<CommandLab> LabOrNobody(int httpPort, const nlohmann::json& command, command::DeviceEndpoint& endpoint) {
    if (command.is_null()) {
        endpoint = UnreachableEndpoint(httpPort);
        return nullptr;
    }
    auto lab = std::make_unique<CommandLab>(httpPort, command);
    endpoint = lab->endpoint();
    return lab;
}

// Drops the first five bytes and the last byte. For example, a 10-byte frame yields bytes 5 to 8,
// a 6-byte frame yields "", and anything shorter also yields "".
std::string FrameXml(const std::string& frame) { return frame.size() < 6 ? std::string() : frame.substr(5, frame.size() - 6); }

// Splits at the first blank line. Without one, find gives npos, the whole text becomes the head
// and the body stays empty.
HttpRequestBytes SplitRequest(const std::string& raw) {
    HttpRequestBytes r;
    std::size_t end = raw.find("\r\n\r\n");
    std::string head = raw.substr(0, end);
    r.body = end == std::string::npos ? std::string() : raw.substr(end + 4);
    std::size_t at = 0;
    // Walks CRLF-separated lines: the first goes to line and the rest to headers. A last line
    // without CRLF takes nl as the head's end, after which at passes the size and the loop stops.
    // For example, "GET / HTTP/1.1\r\nHost: a" gives line "GET / HTTP/1.1" and one header "Host:
    // a".
    for (std::size_t nl; (nl = head.find("\r\n", at)) != std::string::npos || at < head.size(); at = nl + 2) {
        if (nl == std::string::npos) nl = head.size();
        (r.line.empty() ? r.line : r.headers.emplace_back()) = head.substr(at, nl - at);
    }
    return r;
}

std::vector<std::string> HeadersNamed(const HttpRequestBytes& request, const std::string& name) {
    std::vector<std::string> out;
    for (const auto& h : request.headers)
        if (strncasecmp(h.c_str(), (name + ":").c_str(), name.size() + 1) == 0) out.push_back(h);
    return out;
}

}  // namespace commandtest
