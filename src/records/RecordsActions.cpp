#include "records/RecordsActions.h"

#include "app/BuiltinActions.h"
#include "app/CVantrelDlg.h"
#include "records/OpenPersonnelRecords.h"

namespace records {

// The button and its checks are the main window's; what it opens is ours.
std::vector<app::DeviceAction> RecordsActions() {
    std::vector<app::DeviceAction> actions;
    for (auto& action : app::AttendanceActionsAwaited())
        if (action.buttonId == app::kAttendInfoButton) actions.push_back({action.buttonId, action.checks, OpenPersonnelRecords});
    return actions;
}

}  // namespace records
