#pragma once
// The actions the main window carries out itself: reboot, copy of the device
// number, the device log, and the video-or-web-page view.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/DeviceAction.h"

namespace app {

std::vector<DeviceAction> BuiltinActions();

// The attendance buttons with the checks they run, ending in a "not available"
// message until their feature registers its own action: the list filter and
// the refusal of devices without an attendance function hold either way.
std::vector<DeviceAction> AttendanceActionsAwaited();

// A feature's actions for the awaited attendance buttons it opens: each button
// in runs with the checks the main window gives it, doing the feature's run.
std::vector<DeviceAction> AttendanceActionsOpening(const std::map<int, std::function<void(ActionContext&)>>& runs);

// The view of a device: the video window for port-80 devices, the device's
// web page for the others. fromDoubleClick: the row under the double click
// gives the address, there is no upgrade check and the video window gets port 80.
void OpenDeviceView(ActionContext& context, const std::string& ip, bool fromDoubleClick);

}  // namespace app
