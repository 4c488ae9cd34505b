#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr export HOST PORT OUT --kind N: a file of a port-60005 device (2 log, 4 personnel, 5 attendance) into OUT.
int RunExportCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
