#include "records/RecordsActions.h"

#include "app/BuiltinActions.h"
#include "app/CVantrelDlg.h"
#include "records/OpenPersonnelRecords.h"

namespace records {

// The button and its checks are the main window's; what it opens is ours.
std::vector<app::DeviceAction> RecordsActions() {
    return app::AttendanceActionsOpening({{app::kAttendInfoButton, OpenPersonnelRecords}});
}

}  // namespace records
