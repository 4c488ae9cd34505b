/*
 * Adapts a DeviceTable to the list view under a filter. Unless the filter passes everything, the
 * constructor stores the indices of the records that pass. Cells are rendered a whole row at a
 * time, and the last row rendered is cached. shownCell translates selected columns for English
 * display. Only a reference to the table is held, so the table must outlive the source.
 */
#include "app/DeviceListSource.h"

#include "platform/ui/EnglishTexts.h"
#include "platform/ui/UiLanguage.h"

namespace app {

DeviceListSource::DeviceListSource(const discovery::DeviceTable& table, int filter)
    : m_table(table), m_all(discovery::FilterPassesAll(filter)) {
    if (m_all) return;
    auto records = table.records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (discovery::PassesListFilter(records[i], filter)) m_shown.push_back(static_cast<std::uint32_t>(i));
}

const discovery::DeviceRecord& DeviceListSource::recordOf(std::size_t row) const {
    // When everything passes, a row is its record index; otherwise row n is the n-th record that
    // passed.
    return m_table.records()[m_all ? row : m_shown[row]];
}

std::string DeviceListSource::cell(std::size_t row, std::size_t column) const {
    if (row >= rowCount() || column >= m_cached.size()) return {};
    if (m_cachedRow != row) {
        // the row number counts the rows shown, as the filled list numbers them
        m_cached = discovery::RenderDeviceRow(recordOf(row), static_cast<int>(row) + 1);
        m_cachedRow = row;
    }
    return m_cached[column];
}

// Asked at each drawing, so a language switch shows at once.
std::string DeviceListSource::shownCell(std::size_t row, std::size_t column) const {
    // With English texts off, or for a row past the end, this returns the same as cell().
    if (!platform::ui::EnglishWindowTexts || row >= rowCount()) return cell(row, column);
    switch (column) {
        case discovery::kColAttendanceKind:
        case discovery::kColServerLink:
        case discovery::kColRs485: return platform::ui::WindowText(cell(row, column));
        case discovery::kColTfStatus: {
            const discovery::DeviceRecord& record = recordOf(row);
            std::string english;
            // Each TF-status part is translated on its own and joined with ", "; for example,
            // parts A and B give "A', B'".
            for (std::string_view part : discovery::TfStatusParts(record.attendanceKind, record.tfStatus))
                english += (english.empty() ? "" : ", ") + platform::ui::WindowText(part);
            return english;
        }
        default: return cell(row, column);
    }
}

}  // namespace app
