/*
 * Runs one device search end to end and owns everything it uses. The constructor opens the
 * broadcast and HDS sockets once and copies the sweep pace and ports from the settings. Run
 * empties the table, then runs the broadcast passes, the HDS search and, when ranges are set, an
 * address sweep built over the same sockets.
 */
#include "discovery/DeviceSearch.h"

#include "platform/Log.h"

namespace discovery {
namespace {
constexpr const char* kLogSource = "discovery\\DeviceSearch";
}  // namespace

DeviceSearch::DeviceSearch(const platform::DiscoverySettings& settings) : m_ranges(settings.scan) {
    m_broadcast.SetUpSearchSockets(settings);
    m_hds.SetUpHdsSockets(settings);
    m_sweepTarget.rate = settings.scanRate;
    m_sweepTarget.scanPort = settings.broadcast.port;
    m_sweepTarget.hdsPort = settings.hds.port;
}

std::vector<std::string> DeviceSearch::problems() const {
    std::vector<std::string> all = m_broadcast.problems();
    all.insert(all.end(), m_hds.problems().begin(), m_hds.problems().end());
    return all;
}

void DeviceSearch::Run() {
    m_table.ClearTable();
    // Resetting total to 0 means a progress reader sees no sweep until the sweep sets its own
    // total.
    m_progress.total = 0;
    // Broadcast runs before HDS so that a device answering both is kept as its "pc scan" record.
    // AddHdsDevice rejects MACs already in the table.
    m_broadcast.RunPasses(m_table);
    m_hds.RunHdsSearch(m_table);
    if (!m_ranges.empty()) {
        SweepTarget target = m_sweepTarget;
        target.ranges = &m_ranges;
        // A fresh sweep is built each run from the current sockets. Its ranges pointer refers to
        // m_ranges and is used only within this call.
        AddressSweep(m_broadcast.sockets(), m_hds.sockets(), m_hds).Run(target, m_table, m_progress);
    }
    if (m_table.answered() > m_table.count())
        platform::WriteLog(kLogSource, __LINE__, "%zu devices answered the search, the table holds the first %zu",
                           m_table.answered(), m_table.count());
}

}  // namespace discovery
