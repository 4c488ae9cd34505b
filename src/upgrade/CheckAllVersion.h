#pragma once
// The version check a worker makes with its device before it sends anything.
#include <functional>
#include <string>

#include "command/DeviceEndpoint.h"
#include "upgrade/PackageName.h"

namespace upgrade {

// Writes a status text into the worker's row.
using StatusWriter = std::function<void(const char* text)>;

// Sends checkallversion with the package's three versions. True when the
// upgrade may go on; otherwise the row's status says why.
bool CheckAllVersion(command::DeviceEndpoint& endpoint, const StatusWriter& status, const PackageInfo& info,
                     PackageKind kind);

}  // namespace upgrade
