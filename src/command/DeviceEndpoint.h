#pragma once
// The client-side address of one device. Each dialog and worker owns one.
#include <cstdint>
#include <string>

namespace command {

// Devices on this HTTP port speak the TCP protocol for the commands that have a code.
inline constexpr int kTcpProtocolPort = 60005;

struct TcpEndpoint {
    std::string ip;
    std::uint16_t port = 0;
};

struct DeviceEndpoint {
    std::string host;  // dotted IPv4 text, as the device list shows it
    int port = 0;      // the device's HTTP port
    TcpEndpoint tcp;   // both transports address the same IP and port

    DeviceEndpoint() = default;
    DeviceEndpoint(const std::string& ip, int httpPort) { set(ip, httpPort); }

    void set(const std::string& ip, int httpPort) {
        host = ip;
        port = httpPort;
        tcp = {ip, static_cast<std::uint16_t>(httpPort)};
    }
};

}  // namespace command
