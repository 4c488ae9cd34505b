#pragma once
// The main window's "考勤信息管理": the terminal's personnel list, fetched
// when its time stamp changed, shown for the query of attendance records.
#include "app/DeviceAction.h"

namespace records {

void OpenPersonnelRecords(app::ActionContext& context);

}  // namespace records
