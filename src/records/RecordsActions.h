#pragma once
// The main-window button of the personnel list and attendance records.
#include <vector>

#include "app/DeviceAction.h"

namespace records {

std::vector<app::DeviceAction> RecordsActions();

}  // namespace records
