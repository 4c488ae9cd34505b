#pragma once
#include <vector>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceSearch.h"
#include "platform/ui/UiHost.h"

namespace app {

// The search button: runs the whole search under the busy dialog, which
// follows the sweep; says once when more devices answered than the table holds.
void SearchDevices(platform::ui::UiHost& host, discovery::DeviceSearch& search);

// The search, then the list rows that pass the filter.
std::vector<discovery::DeviceRow> RunSearch(platform::ui::UiHost& host, discovery::DeviceSearch& search, int filter);

}  // namespace app
