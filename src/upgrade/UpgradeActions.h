#pragma once
// The main window's two upgrade buttons: an application package (1012) and a
// kernel or firmware package (1047) to every selected device.
#include <vector>

#include "app/DeviceAction.h"

namespace upgrade {

std::vector<app::DeviceAction> UpgradeActions();

}  // namespace upgrade
