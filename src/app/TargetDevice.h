#pragma once
// The steps every device action shares: choosing the device from the list,
// refusing devices without an attendance function, and asking the device
// whether a kernel upgrade is running.
#include <string>
#include <vector>

#include "command/DeviceEndpoint.h"
#include "platform/ui/Control.h"
#include "platform/ui/UiHost.h"

namespace app {

// The first selected row; every further selected row loses its selection.
// -1, after telling the user, when no row is selected.
int SelectTargetRow(platform::ui::ListView& list, platform::ui::UiHost& host);

// Whether column 1 names an attendance machine or a photo IPC; tells the user when not.
bool HasAttendanceFunction(const std::vector<std::string>& cells, platform::ui::UiHost& host);

// True, after telling the user, when the device says a kernel upgrade is
// running. A device that does not answer at all is not busy.
bool IsDeviceUpgrading(command::DeviceEndpoint& endpoint, const std::string& ip, int port, platform::ui::UiHost& host);

}  // namespace app
