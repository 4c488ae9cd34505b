#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr records HOST PORT --mac MAC [--from DATE --to DATE] [--cards LIST] --out PATH [--personnel]:
// the terminal's attendance records (or its personnel list) as workbooks, through the program folder's copies.
int RunRecordsCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
