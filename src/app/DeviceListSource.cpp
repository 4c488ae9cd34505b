#include "app/DeviceListSource.h"

namespace app {

DeviceListSource::DeviceListSource(const discovery::DeviceTable& table, int filter) : m_table(table) {
    auto records = table.records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (discovery::PassesListFilter(records[i], filter)) m_shown.push_back(static_cast<std::uint32_t>(i));
}

std::string DeviceListSource::cell(std::size_t row, std::size_t column) const {
    if (row >= m_shown.size() || column >= m_cached.size()) return {};
    if (m_cachedRow != row) {
        // the row number counts the rows shown, as the filled list numbers them
        m_cached = discovery::RenderDeviceRow(m_table.records()[m_shown[row]], static_cast<int>(row) + 1);
        m_cachedRow = row;
    }
    return m_cached[column];
}

}  // namespace app
