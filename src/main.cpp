// devmgr: the device-management tool. A subcommand runs the command line,
// --automation the automation port.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "hosts/cli/CliHost.h"
#include "hosts/automation/AutomationMain.h"
#include "hosts/cli/CliMain.h"
#include "platform/DiscoverySettings.h"
#include "platform/Timing.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::CommonOptions options;
    std::string error;
    if (!platform::TakeCommonOptions(args, options, error)) {
        std::fprintf(stderr, "devmgr: %s\n", error.c_str());
        return hosts::cli::kExitUsage;
    }
    platform::setTimingScale(options.timingScale);

    if (!args.empty() && args[0] == "--automation") {
        if (args.size() > 1) {
            std::fprintf(stderr, "devmgr --automation: unexpected argument '%s'\n", args[1].c_str());
            return hosts::cli::kExitUsage;
        }
        return hosts::automation::RunAutomation(options);
    }

    hosts::cli::CliHost host;
    if (!app::OpenLogAtStartup(options.logPath, host)) return hosts::cli::kExitFailed;

    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        hosts::cli::PrintUsage(args.empty() ? stderr : stdout);
        return args.empty() ? hosts::cli::kExitUsage : hosts::cli::kExitOk;
    }
    return hosts::cli::RunCommand(args, options, host);
}
