#pragma once
// The main-window buttons of the attendance terminal: door and gate, servers,
// bindings, card reading, time periods and class speakers.
#include <vector>

#include "app/DeviceAction.h"

namespace attendance {

std::vector<app::DeviceAction> AttendanceActions();

}  // namespace attendance
