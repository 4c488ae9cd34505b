#pragma once
// The result of an attendance query: one row per record, grouped by card,
// newest first within a card, numbered from 1; exported as workbooks.
#include "records/AttendQuery.h"
#include "platform/ui/Dialog.h"

namespace records {

namespace ui = platform::ui;

enum AttendInfoDlgId : int {
    kAttendInfoDialog = 160,
    kAttendResultList = 1274,
    kAttendExportButton = 1265,
};

class CAttendInfoDlg : public ui::Dialog {
public:
    CAttendInfoDlg(ui::UiHost& host, AttendResult result);

private:
    void onExport();

    AttendResult m_result;
    ui::ListView* m_list;
};

}  // namespace records
