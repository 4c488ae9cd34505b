#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr search [--json]: one whole search, the device list on standard output.
int RunSearchCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
