/*
 * Lists the terminal's personnel with check boxes and drives the attendance query. Rows are filled
 * on Init in m_persons order, so a list row index is also an index into m_persons, which onSearch
 * and onQuery rely on. onQuery collects the ticked cards and names, runs QueryRecords with the two
 * date texts, and opens CAttendInfoDlg modally on the result; export writes the whole list.
 */
#include "records/CUserInfoDlg.h"

#include <ctime>

#include "records/CAttendInfoDlg.h"
#include "records/ExportDialog.h"
#include "records/ExportTables.h"
#include "records/RecordsSteps.h"

namespace records {
namespace {

enum PersonColumn : std::size_t { kColNumber = 1, kColCard = 2, kColName = 3 };

// Today's local date as YYYY-MM-DD, the form AttendQuery compares days in, so both pickers start
// on a one-day range.
std::string today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

CUserInfoDlg::CUserInfoDlg(ui::UiHost& host, RecordsCache& cache, std::vector<UserInfoRecord> persons)
    : Dialog(host, "CUserInfoDlg", kUserInfoDialog, "考勤信息管理"), m_cache(cache), m_persons(std::move(persons)) {
    m_list = &add<ui::ListView>(kPersonnelList);
    m_list->checkBoxes = true;
    m_list->columns = {{"", 20}, {"序列", 60}, {"卡号", 150}, {"持卡人姓名", 230}};
    add<ui::CheckBox>(kSelectAllCheck, "全选");
    add<ui::Edit>(kCardSearchEdit);
    add<ui::Button>(kCardSearchButton, "搜索");
    add<ui::Button>(kPersonnelExportButton, "导出考勤机人员名单");
    add<ui::DatePicker>(kQueryBeginDate).text = today();
    add<ui::DatePicker>(kQueryEndDate).text = today();
    add<ui::Button>(kPersonnelQueryButton, "查询");
    layout({kPersonnelList,
            ui::row({kSelectAllCheck, kCardSearchEdit, kCardSearchButton, ui::stretch(), kPersonnelExportButton}),
            ui::group("查询考勤记录", {ui::row({ui::label("开始时间:"), kQueryBeginDate, ui::label("结束时间:"),
                                                kQueryEndDate, kPersonnelQueryButton})})});
    size(500, 320);
    on(ui::Event::Init, [this] {
        m_list->clearRows();
        // Clears first so a repeated Init does not duplicate rows; column 0 stays empty beside the
        // check box.
        for (const UserInfoRecord& p : m_persons) m_list->addRow({"", std::to_string(p.number), CardText(p.card), p.name});
    });
    on(kCardSearchButton, ui::Event::Clicked, [this] { onSearch(); });
    on(kSelectAllCheck, ui::Event::Clicked, [this] { onSelectAll(); });
    on(kPersonnelQueryButton, ui::Event::Clicked, [this] { onQuery(); });
    on(kPersonnelExportButton, ui::Event::Clicked, [this] { onExport(); });
}

void CUserInfoDlg::onSearch() {
    // The typed text is turned into the terminal's card bytes so it compares whole and exactly
    // with stored cards, not as a prefix.
    const std::string card = CardBytes(find(kCardSearchEdit)->text);
    // Every match is ticked and selected; earlier ticks stay.
    for (std::size_t row = 0; row < m_persons.size(); ++row) {
        if (m_persons[row].card != card) continue;
        m_list->checkedRows[row] = true;
        m_list->selectedRows[row] = true;
        m_list->bringToTop(static_cast<int>(row));
    }
}

void CUserInfoDlg::onSelectAll() {
    bool all = findAs<ui::CheckBox>(kSelectAllCheck)->checked;
    // Ticks or unticks every row to match the check box, overwriting ticks set one by one.
    m_list->checkedRows.assign(m_list->rows.size(), all);
}

void CUserInfoDlg::onQuery() {
    std::vector<TickedPerson> ticked;
    for (std::size_t row = 0; row < m_persons.size(); ++row)
        if (m_list->checkedRows[row]) ticked.push_back({m_persons[row].card, m_persons[row].name});
    auto result = QueryRecords(m_cache, host(), ticked, find(kQueryBeginDate)->text, find(kQueryEndDate)->text);
    // An empty optional opens no result dialog.
    if (!result) return;
    // The result is moved into the dialog, which owns it for the modal run.
    CAttendInfoDlg records(host(), std::move(*result));
    records.runModal();
}

void CUserInfoDlg::onExport() { ExportWithDialog(host(), PersonnelTable(m_persons)); }

}  // namespace records
