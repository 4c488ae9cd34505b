#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// devmgr xls write OUT [--sheet NAME]: a workbook from tab-separated rows on
// standard input. devmgr xls dump FILE: every sheet as such rows.
// Fields: i:INTEGER, f:NUMBER, s:TEXT (8-bit, stored as GBK), w:TEXT (wide),
// or empty; a tab, a line feed and a backslash in TEXT are \t, \n and \\.
int RunXlsCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

}  // namespace hosts::cli
