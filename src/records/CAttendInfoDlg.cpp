/*
 * Shows a finished attendance result in a list and exports it. The dialog owns the result, and the
 * list reads rows on demand through ResultRows, which holds a reference to that owned copy and
 * builds each cell's text only when asked.
 */
#include "records/CAttendInfoDlg.h"

#include "records/ExportDialog.h"
#include "records/ExportTables.h"

namespace records {
namespace {

// The list reads the result where it lies: a million rows are never copied as texts.
class ResultRows : public ui::RowSource {
public:
    explicit ResultRows(const AttendResult& result) : m_result(result) {}
    std::size_t rowCount() const override { return m_result.size(); }
    std::string cell(std::size_t row, std::size_t column) const override {
        switch (column) {
        // Column 0 has width 0 and stays empty; the sequence number counts from 1.
        case 1: return std::to_string(row + 1);
        case 2: return CardText(m_result.card(row));
        case 3: return m_result.name(row);
        case 4: return std::string(m_result.state(row));
        case 5: return std::string(m_result.time(row));
        default: return "";
        }
    }

private:
    const AttendResult& m_result;
};

}  // namespace

CAttendInfoDlg::CAttendInfoDlg(ui::UiHost& host, AttendResult result)
    : Dialog(host, "CAttendInfoDlg", kAttendInfoDialog, "考勤记录信息"), m_result(std::move(result)) {
    m_list = &add<ui::ListView>(kAttendResultList);
    m_list->columns = {{"", 0}, {"序号", 50}, {"卡号", 100}, {"持卡人", 100}, {"出勤状态", 60}, {"时间", 180}};
    add<ui::Button>(kAttendExportButton, "导出考勤记录信息");
    layout({kAttendResultList, ui::buttons({kAttendExportButton})});
    // Bound to m_result and not to the constructor's moved-from argument, since the source keeps a
    // reference.
    m_list->setSource(std::make_shared<ResultRows>(m_result));
    size(520, 300);
    on(kAttendExportButton, ui::Event::Clicked, [this] { onExport(); });
}

// Exports from the dialog's own result, the same rows the list shows.
void CAttendInfoDlg::onExport() { ExportWithDialog(host(), AttendanceTable(m_result)); }

}  // namespace records
