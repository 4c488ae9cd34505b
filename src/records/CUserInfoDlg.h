#pragma once
// The terminal's personnel list with check boxes, a search by card number,
// and the query of the ticked persons' attendance records within two dates.
#include <string>
#include <vector>

#include "records/RecordsCache.h"
#include "records/UserInfoFile.h"
#include "platform/ui/Dialog.h"

namespace records {

namespace ui = platform::ui;

enum UserInfoDlgId : int {
    kUserInfoDialog = 158,
    kPersonnelQueryButton = 1259,
    kPersonnelExportButton = 1265,
    kPersonnelList = 1266,
    kCardSearchEdit = 1284,
    kCardSearchButton = 1275,
    kQueryBeginDate = 1285,
    kQueryEndDate = 1286,
    kSelectAllCheck = 1287,
};

class CUserInfoDlg : public ui::Dialog {
public:
    CUserInfoDlg(ui::UiHost& host, RecordsCache& cache, std::vector<UserInfoRecord> persons);

private:
    void onSearch();
    void onSelectAll();
    void onQuery();
    void onExport();

    RecordsCache& m_cache;
    std::vector<UserInfoRecord> m_persons;  // file order, one per row
    ui::ListView* m_list;
};

}  // namespace records
