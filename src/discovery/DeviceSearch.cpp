#include "discovery/DeviceSearch.h"

namespace discovery {

DeviceSearch::DeviceSearch(const platform::DiscoverySettings& settings) {
    m_broadcast.SetUpSearchSockets(settings);
    m_hds.SetUpHdsSockets(settings);
}

std::vector<std::string> DeviceSearch::problems() const {
    std::vector<std::string> all = m_broadcast.problems();
    all.insert(all.end(), m_hds.problems().begin(), m_hds.problems().end());
    return all;
}

void DeviceSearch::Run() {
    m_table.ClearTable();
    m_broadcast.RunPasses(m_table);
    m_hds.RunHdsSearch(m_table);
}

}  // namespace discovery
