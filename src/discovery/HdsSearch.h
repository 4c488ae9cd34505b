#pragma once
// The HDS text search: "SEARCH * HDS/1.0" sent to a multicast group, replies
// made of key=value lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/DeviceTable.h"
#include "platform/DiscoverySettings.h"
#include "platform/UdpSocket.h"

namespace discovery {

namespace hds {
inline constexpr std::string_view kRequestLine = "SEARCH * HDS/1.0\r\n";
inline constexpr std::string_view kCSeq = "CSeq:";
inline constexpr std::string_view kClientId = "\r\nClient-ID:";
inline constexpr std::string_view kRequestTail = "\r\nAccept-Type:text/HDP\r\nContent-Length:0\r\n\r\n";
inline constexpr std::size_t kClientIdLength = 32;
inline constexpr char kClientIdFirst = 'c', kClientIdLast = 'r';

inline constexpr std::string_view kMacKey = "MAC=";
inline constexpr std::string_view kIpKey = "IP=";
inline constexpr std::string_view kMaskKey = "MASK=";
inline constexpr std::string_view kGatewayKey = "Gateway=";
inline constexpr std::string_view kVersionKey = "Software-Version=";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::size_t kFieldKept = 16;
inline constexpr std::size_t kVersionKept = 24;

inline constexpr std::size_t kMaxReceive = 1500;
inline constexpr int kMulticastTtl = 10;
inline constexpr std::size_t kMaxSockets = 10;
}  // namespace hds

// The five fields of one reply; a missing key, or one without a following
// "\r\n", gives an empty value.
HdsFields ParseHdsReply(std::string_view reply);

class HdsSearch {
public:
    // Makes the client identifier used by every request of this run.
    HdsSearch();

    void SetUpHdsSockets(const platform::DiscoverySettings& settings);

    // The request for the current counter value; the counter then grows by one.
    std::string BuildHdsRequest();

    // One request per socket, collecting replies into the table.
    void RunHdsSearch(DeviceTable& table);

    const std::string& clientId() const { return m_clientId; }
    std::size_t socketCount() const;
    // The sockets that were set up, in slot order.
    std::vector<platform::UdpSocket*> sockets();
    // What went wrong setting the sockets up, one line each.
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    int m_counter = 1;
    std::string m_clientId;
    std::vector<std::optional<platform::UdpSocket>> m_slots;
    std::vector<std::string> m_problems;
    platform::Endpoint m_destination;
};

}  // namespace discovery
