#pragma once
// One simulated device with a command channel on a loopback address of its
// own, for the transport tests: its endpoint, and what it received.
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command/DeviceEndpoint.h"
#include "support/DevsimProcess.h"

namespace commandtest {

// Every transport wait is scaled by this in the tests: a 10 s reply wait
// becomes 200 ms.
inline constexpr double kTimingScale = 0.02;

class CommandLab {
public:
    // A device whose record carries httpPort and whose "command" object is command.
    explicit CommandLab(int httpPort, const nlohmann::json& command = nlohmann::json::object());

    command::DeviceEndpoint endpoint() const { return {m_address, m_port}; }
    const std::string& address() const { return m_address; }

    // The raw bytes of every journal entry of one protocol ("http", "tcp",
    // "file", "state"), in order.
    std::vector<std::string> received(const std::string& proto) const;
    // The journal entries themselves.
    std::vector<nlohmann::json> entries(const std::string& proto) const;
    // Waits (bounded) until at least count entries of proto are there.
    std::vector<std::string> waitReceived(const std::string& proto, std::size_t count,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // The device's state as journalled after its last command.
    nlohmann::json lastState() const;

private:
    std::string m_address;
    int m_port;
    std::unique_ptr<testsupport::DevsimProcess> m_devsim;
};

// A leased loopback address with nothing listening on it.
command::DeviceEndpoint UnreachableEndpoint(int port);

// A device whose "command" object is command, or nobody when command is null;
// endpoint is set to where the device listens, or to a leased address where
// nothing does.
std::unique_ptr<CommandLab> LabOrNobody(int httpPort, const nlohmann::json& command, command::DeviceEndpoint& endpoint);

// The XML text of a command frame.
std::string FrameXml(const std::string& frame);

// An HTTP request as the device received it.
struct HttpRequestBytes {
    std::string line;
    std::vector<std::string> headers;
    std::string body;
};
HttpRequestBytes SplitRequest(const std::string& raw);

// The header lines of request named name (any case), in order.
std::vector<std::string> HeadersNamed(const HttpRequestBytes& request, const std::string& name);

}  // namespace commandtest
