#pragma once
// The main-window buttons of the device settings: network, name, number and
// model, password, clock, NTP servers and serial type.
#include <vector>

#include "app/DeviceAction.h"

namespace settings {

std::vector<app::DeviceAction> SettingsActions();

}  // namespace settings
