#pragma once
#include <vector>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceSearch.h"
#include "platform/ui/UiHost.h"

namespace app {

// The search button: runs the whole search under the busy dialog, then gives
// the list rows that pass the filter.
std::vector<discovery::DeviceRow> RunSearch(platform::ui::UiHost& host, discovery::DeviceSearch& search, int filter);

}  // namespace app
