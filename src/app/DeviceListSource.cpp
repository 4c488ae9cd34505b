#include "app/DeviceListSource.h"

namespace app {

DeviceListSource::DeviceListSource(const discovery::DeviceTable& table, int filter)
    : m_table(table), m_all(discovery::FilterPassesAll(filter)) {
    if (m_all) return;
    auto records = table.records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (discovery::PassesListFilter(records[i], filter)) m_shown.push_back(static_cast<std::uint32_t>(i));
}

std::string DeviceListSource::cell(std::size_t row, std::size_t column) const {
    if (row >= rowCount() || column >= m_cached.size()) return {};
    if (m_cachedRow != row) {
        // the row number counts the rows shown, as the filled list numbers them
        std::size_t record = m_all ? row : m_shown[row];
        m_cached = discovery::RenderDeviceRow(m_table.records()[record], static_cast<int>(row) + 1);
        m_cachedRow = row;
    }
    return m_cached[column];
}

}  // namespace app
