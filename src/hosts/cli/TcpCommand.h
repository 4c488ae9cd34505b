#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr tcp HOST PORT CODE [KEY=VALUE...]: TcpExchange; the reply map as one JSON object.
int RunTcpCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
