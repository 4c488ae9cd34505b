#pragma once
// The binary "pc scan" search: one UDP socket per local IPv4 address, each
// asking the broadcast and the multicast destination, collecting DeviceRecord
// replies until none has come for one pass wait.
#include <cstddef>
#include <optional>
#include <vector>

#include "discovery/DeviceTable.h"
#include "platform/DiscoverySettings.h"
#include "platform/UdpSocket.h"

namespace discovery {

namespace scan {
inline constexpr char kRequest[8] = {'p', 'c', ' ', 's', 'c', 'a', 'n', '\0'};  // 7 characters and a zero
inline constexpr std::size_t kReceiveBuffer = 6000;
inline constexpr std::size_t kMaxReceive = 1500;
inline constexpr std::size_t kMinReply = 12;
inline constexpr std::size_t kMaxReply = 504;
inline constexpr std::size_t kMaxSockets = 10;
}  // namespace scan

class BroadcastSearch {
public:
    // Opens one socket per local address (the first ten), closing any earlier ones.
    void SetUpSearchSockets(const platform::DiscoverySettings& settings);

    // Two passes on every socket, in slot order.
    void RunPasses(DeviceTable& table);

    // One request/collect pass on one socket.
    void SearchPass(platform::UdpSocket& socket, DeviceTable& table);

    std::size_t socketCount() const;
    // The sockets that were set up, in slot order.
    std::vector<platform::UdpSocket*> sockets();
    // What went wrong setting the sockets up, one line each.
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    std::vector<std::optional<platform::UdpSocket>> m_slots;
    std::vector<std::string> m_problems;
    platform::Endpoint m_broadcast;
    platform::Endpoint m_multicast;
};

// The sockets of the slots that hold one, in slot order.
std::vector<platform::UdpSocket*> SocketsOf(std::vector<std::optional<platform::UdpSocket>>& slots);

// The first ten addresses get search sockets; the rest are logged and left out.
std::vector<std::string> SearchSlotAddresses(const std::vector<std::string>& addresses, const char* logSource);

}  // namespace discovery
