/*
 * Sets up the "pc scan" sockets and runs the broadcast passes that fill a DeviceTable.
 * SetUpSearchSockets must run before RunPasses or sockets(). It fills m_slots, one entry per
 * searched address, in address order. RunPasses then walks those slots and calls SearchPass twice
 * on each filled one. Each pass sends the request to the broadcast and multicast endpoints and
 * hands every reply of an acceptable size to the table.
 */
#include "discovery/BroadcastSearch.h"

#include <cerrno>
#include <cstring>

#include "discovery/SocketProblem.h"
#include "platform/Log.h"
#include "platform/Timing.h"

namespace discovery {
namespace {
constexpr const char* kLogSource = "discovery\\BroadcastSearch";
}  // namespace

// Keeps the first scan::kMaxSockets addresses in their order and logs each one past that. For
// example, 12 addresses give 10 slots and 2 log lines. An empty list gives no slots.
std::vector<std::string> SearchSlotAddresses(const std::vector<std::string>& addresses, const char* logSource) {
    std::vector<std::string> slots(addresses.begin(),
                                   addresses.begin() + static_cast<long>(std::min(addresses.size(), scan::kMaxSockets)));
    for (std::size_t i = scan::kMaxSockets; i < addresses.size(); ++i)
        platform::WriteLog(logSource, __LINE__, "local address %s not searched: at most %zu sockets",
                           addresses[i].c_str(), scan::kMaxSockets);
    return slots;
}

// The pointers point into the optionals. They stay valid only until the slots are cleared, which
// the next SetUpSearchSockets does.
std::vector<platform::UdpSocket*> SocketsOf(std::vector<std::optional<platform::UdpSocket>>& slots) {
    std::vector<platform::UdpSocket*> out;
    for (auto& slot : slots)
        if (slot) out.push_back(&*slot);
    return out;
}

// Clearing first destroys any sockets and problem lines from an earlier call. A failed address
// still gets a slot, left empty.
void BroadcastSearch::SetUpSearchSockets(const platform::DiscoverySettings& settings) {
    m_slots.clear();
    m_problems.clear();
    for (const std::string& address : SearchSlotAddresses(settings.searchAddresses(), kLogSource)) {
        platform::UdpSocket socket;
        const char* failed = nullptr;
        // A failing bind is not fatal: the socket still sends from an ephemeral port. It is said all the same,
        // since replies sent to the port itself go elsewhere.
        if (!socket.valid())
            failed = "open";
        else if (!socket.bind(address, settings.scanLocalPort))
            m_problems.push_back(SocketProblem(kLogSource, address, settings.scanLocalPort, "bind", errno));
        // Broadcast is only allowed once the socket opened. A failed bind does not stop it.
        if (!failed && !socket.setBroadcast(true)) failed = "allow broadcast";
        // errno is read right after the failing step, so the problem line carries that step's
        // error.
        if (failed) m_problems.push_back(SocketProblem(kLogSource, address, settings.scanLocalPort, failed, errno));
        if (!failed)
            m_slots.emplace_back(std::move(socket));
        else
            m_slots.emplace_back(std::nullopt);
    }
    m_broadcast = settings.broadcast;
    m_multicast = settings.multicast;
}

// The passes run one socket after another. Each pass lasts at least one searchPassWait, so a run
// takes at least two waits per filled slot.
void BroadcastSearch::RunPasses(DeviceTable& table) {
    for (auto& slot : m_slots) {
        if (!slot) continue;
        SearchPass(*slot, table);
        SearchPass(*slot, table);
    }
}

void BroadcastSearch::SearchPass(platform::UdpSocket& socket, DeviceTable& table) {
    // Both requests go out before any listening, so replies to either one are gathered by the same
    // loop below.
    socket.sendTo(m_broadcast, scan::kRequest, sizeof scan::kRequest);
    socket.sendTo(m_multicast, scan::kRequest, sizeof scan::kRequest);

    // There is one buffer per thread, reused by every pass on that thread. It is zeroed before
    // each receive.
    static thread_local std::uint8_t buffer[scan::kReceiveBuffer];
    // Each datagram that arrives starts a fresh wait. The pass ends only after a full wait with
    // nothing arriving, so steady replies keep it going.
    while (socket.waitReadable(platform::timing().searchPassWait) == platform::WaitResult::Ready) {
        std::memset(buffer, 0, sizeof buffer);
        long n = socket.receive(buffer, scan::kMaxReceive);
        if (n < 0) break;  // a receive error ends the pass
        auto size = static_cast<std::size_t>(n);
        // Only replies of 12 to 504 bytes reach the table. It zero-pads those shorter than
        // record::kSize and reads only the first record::kSize bytes of longer ones.
        if (size < scan::kMinReply || size > scan::kMaxReply) continue;
        table.AddBroadcastReply(buffer, size);
    }
}

std::size_t BroadcastSearch::socketCount() const {
    std::size_t n = 0;
    // Counts only the slots holding a socket. Addresses whose setup failed are not counted.
    for (const auto& slot : m_slots) n += slot.has_value();
    return n;
}

std::vector<platform::UdpSocket*> BroadcastSearch::sockets() { return SocketsOf(m_slots); }

}  // namespace discovery
