// devmgr: the device-management tool. Without arguments the main window,
// --automation the automation port, a subcommand the command line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "hosts/cli/CliHost.h"
#include "hosts/automation/AutomationMain.h"
#include "hosts/cli/CliMain.h"
#include "hosts/qt/QtMain.h"
#include "platform/BuildVersion.h"
#include "platform/DiscoverySettings.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"
#include "platform/Timing.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::CommonOptions options;
    std::string error;
    if (!platform::TakeCommonOptions(args, options, error)) {
        std::fprintf(stderr, "devmgr: %s\n", error.c_str());
        return hosts::cli::kExitUsage;
    }
    // the settings file's ranges matter only where a search runs: a bad one does not stop "devmgr send"
    bool searches = args.empty() || args[0] == "--automation" || args[0] == "--screenshot" || args[0] == "search" ||
                    args[0] == "upgrade";
    if (searches && !platform::ResolveScanRanges(options.discovery, platform::UserSettingsPath(), error)) {
        std::fprintf(stderr, "devmgr: %s\n", error.c_str());
        return hosts::cli::kExitUsage;
    }
    platform::setTimingScale(options.timingScale, options.timeoutScale.value_or(options.timingScale));
    platform::SetProgramFolder(options.programDir);

    if (!args.empty() && args[0] == "--automation") {
        if (args.size() > 1) {
            std::fprintf(stderr, "devmgr --automation: unexpected argument '%s'\n", args[1].c_str());
            return hosts::cli::kExitUsage;
        }
        return hosts::automation::RunAutomation(options);
    }

    if (args.empty()) return hosts::qt::RunGui(options, argc, argv);
    if (args[0] == "--screenshot") {
        // a picture of the main window, for the docs and for checking its look
        hosts::qt::ScreenshotRequest request;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--search")
                request.search = true;
            else if (args[i] == "--open" && i + 1 < args.size())
                request.openButton = std::atoi(args[++i].c_str());
            else if (args[i] == "--device" && i + 1 < args.size())
                request.device = args[++i];
            else if (args[i] == "--then" && i + 1 < args.size())
                request.thenButton = std::atoi(args[++i].c_str());
            else if (args[i] == "--all-devices")
                request.allDevices = true;
            else if (args[i] == "--file" && i + 1 < args.size())
                request.file = args[++i];
            else if (args[i] == "--delay" && i + 1 < args.size())
                request.delayMs = std::atoi(args[++i].c_str());
            else if (args[i] == "--chinese")
                request.chinese = true;
            else if (args[i] == "--yes")
                request.answerYes = true;
            else if (request.path.empty())
                request.path = args[i];
        }
        if (request.path.empty()) {
            std::fprintf(stderr, "devmgr --screenshot PNG [--search] [--open BUTTON [--device IP|--all-devices] [--then BUTTON] [--file PATH] [--delay MS]] [--chinese] [--yes]\n");
            return hosts::cli::kExitUsage;
        }
        return hosts::qt::RunGui(options, argc, argv, request);
    }
    if (args[0] == "--version") {
        std::printf("devmgr %s\n", platform::BuildVersion());
        return hosts::cli::kExitOk;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        hosts::cli::PrintUsage(stdout);
        return hosts::cli::kExitOk;
    }

    hosts::cli::CliHost host;
    if (!app::OpenLogAtStartup(options.logPath, host)) return hosts::cli::kExitFailed;
    return hosts::cli::RunCommand(args, options, host);
}
