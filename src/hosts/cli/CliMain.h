#pragma once
#include <string>
#include <vector>

#include "hosts/cli/CliHost.h"
#include "platform/DiscoverySettings.h"

namespace hosts::cli {

// Exit statuses of every subcommand.
enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitClientFailure = 3 };

// Runs the subcommand named by args[0]; args hold no common options any more.
int RunCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

// Opens the log (a warning on standard error when it cannot be opened, and the
// command goes on), then runs the subcommand.
int RunCommandLine(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);

void PrintUsage(std::FILE* out);

}  // namespace hosts::cli
