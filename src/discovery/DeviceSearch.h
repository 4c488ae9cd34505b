#pragma once
// One whole device search: both broadcast passes on every socket, then HDS,
// then the sweep of the address ranges, into a table emptied first.
#include "discovery/AddressSweep.h"
#include "discovery/BroadcastSearch.h"
#include "discovery/DeviceTable.h"
#include "discovery/HdsSearch.h"
#include "platform/DiscoverySettings.h"

namespace discovery {

class DeviceSearch {
public:
    // Sets up the sockets of both searches; they live as long as this object.
    explicit DeviceSearch(const platform::DiscoverySettings& settings);

    // Runs on the caller's thread and blocks for at least one second per socket,
    // and as long as the sweep's pace asks.
    void Run();

    // The ranges of the next searches.
    void setScanRanges(platform::ScanRanges ranges) { m_ranges = std::move(ranges); }
    const platform::ScanRanges& scanRanges() const { return m_ranges; }

    const DeviceTable& table() const { return m_table; }
    const BroadcastSearch& broadcast() const { return m_broadcast; }
    const HdsSearch& hds() const { return m_hds; }
    // Safe to read from another thread while Run sweeps.
    const SweepProgress& sweepProgress() const { return m_progress; }
    // The sockets of both searches that could not be set up, one line each (logged already).
    std::vector<std::string> problems() const;

private:
    DeviceTable m_table;
    BroadcastSearch m_broadcast;
    HdsSearch m_hds;
    platform::ScanRanges m_ranges;
    SweepTarget m_sweepTarget;
    SweepProgress m_progress;
};

}  // namespace discovery
