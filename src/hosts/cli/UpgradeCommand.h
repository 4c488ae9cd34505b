#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr upgrade --app|--kernel FILE HOST:PORT[@VERSION]...: the progress
// dialog's workers, one per device, reported as JSON lines.
int RunUpgradeCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
