#pragma once
// The main window's device list drawn from the table itself: a row is
// rendered when a host asks for one, so ten thousand devices cost at most a
// number each (none without a filter), never a row of texts or a widget.
#include <cstdint>
#include <optional>
#include <vector>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceTable.h"
#include "platform/ui/Control.h"

namespace app {

class DeviceListSource : public platform::ui::RowSource {
public:
    // The table must outlive the source; it does not change while the list shows it.
    DeviceListSource(const discovery::DeviceTable& table, int filter);

    std::size_t rowCount() const override { return m_all ? m_table.count() : m_shown.size(); }
    std::string cell(std::size_t row, std::size_t column) const override;
    // The states in the window's language (handlers and the command line read them as they stand).
    std::string shownCell(std::size_t row, std::size_t column) const override;

private:
    const discovery::DeviceTable& m_table;
    bool m_all;                          // every record is shown: no walk of the table
    std::vector<std::uint32_t> m_shown;  // else the table index of each row that passes the filter
    const discovery::DeviceRecord& recordOf(std::size_t row) const;

    // a host asks for a row's cells one after the other
    mutable std::optional<std::size_t> m_cachedRow;
    mutable discovery::DeviceRow m_cached;
};

}  // namespace app
