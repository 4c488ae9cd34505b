#pragma once
// The unicast sweep of address ranges: "pc scan" and the HDS request to every
// address, paced, from the search's own sockets (the one whose local address
// the system routes to the target), collecting replies by the same rules as
// the broadcast and HDS passes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "discovery/DeviceTable.h"
#include "discovery/HdsSearch.h"
#include "platform/ScanRanges.h"
#include "platform/UdpSocket.h"

namespace discovery {

// Read by the busy dialog while the sweep runs on another thread.
struct SweepProgress {
    std::atomic<std::uint64_t> done{0};   // addresses asked (or skipped)
    std::atomic<std::uint64_t> total{0};  // addresses of the sweep; 0: no sweep
};

struct SweepTarget {
    const platform::ScanRanges* ranges = nullptr;
    unsigned rate = 2000;           // datagrams a second
    unsigned short scanPort = 0;    // where "pc scan" goes
    unsigned short hdsPort = 0;     // where the HDS request goes
};

class AddressSweep {
public:
    // HDS replies wait for the end of the sweep, so that a device answering
    // both requests is listed by its "pc scan" record, as after the passes.
    static constexpr std::size_t kMaxHeldHdsReplies = 65536;

    AddressSweep(std::vector<platform::UdpSocket*> scanSockets, std::vector<platform::UdpSocket*> hdsSockets,
                 HdsSearch& hds);

    void Run(const SweepTarget& target, DeviceTable& table, SweepProgress& progress);

private:
    struct Route {
        platform::UdpSocket* scan = nullptr;
        platform::UdpSocket* hds = nullptr;
    };
    // The sockets to ask address from; false when the system has no route to
    // it or it is a broadcast address.
    bool routeTo(std::uint32_t address, unsigned short port, Route& route);
    // Every datagram waiting on the sockets; true when there was one.
    bool collect(DeviceTable& table);

    std::vector<platform::UdpSocket*> m_scan;
    std::vector<platform::UdpSocket*> m_hds;
    HdsSearch& m_hdsSearch;
    platform::UdpSocket m_routeProbe;
    std::vector<HdsFields> m_heldHds;
};

}  // namespace discovery
