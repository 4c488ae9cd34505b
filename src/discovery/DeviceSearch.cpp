#include "discovery/DeviceSearch.h"

namespace discovery {

DeviceSearch::DeviceSearch(const platform::DiscoverySettings& settings) {
    m_broadcast.SetUpSearchSockets(settings);
    m_hds.SetUpHdsSockets(settings);
}

void DeviceSearch::Run() {
    m_table.ClearTable();
    m_broadcast.RunPasses(m_table);
    m_hds.RunHdsSearch(m_table);
}

}  // namespace discovery
