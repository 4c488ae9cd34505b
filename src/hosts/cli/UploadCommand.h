#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr upload HOST PORT FILE --app|--kernel: an upgrade package to a device, over TCP on port 60005, else over HTTP.
int RunUploadCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
