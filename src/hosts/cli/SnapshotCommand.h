#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr snapshot HOST OUT.png [--channel N]: the first picture of a camera channel as PNG.
int RunSnapshotCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
