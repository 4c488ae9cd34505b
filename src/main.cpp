// devmgr: the device-management tool. Without arguments the main window,
// --automation the automation port, a subcommand the command line. The window
// is a program of its own (devmgr-window) and the video decoder a module, so a
// command loads neither Qt nor FFmpeg.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "hosts/automation/AutomationMain.h"
#include "hosts/cli/CliHost.h"
#include "hosts/cli/CliMain.h"
#include "platform/BuildVersion.h"
#include "platform/ProgramParts.h"

namespace {

constexpr const char* kWindowProgram = "devmgr-window";

// Replaces this process with the window program, arguments and all.
int runWindow(char** argv) {
    const std::string path = platform::ProgramPart(kWindowProgram);
    if (path.empty()) {
        std::fprintf(stderr, "devmgr: the main window is not installed (%s not found)\n", kWindowProgram);
        return hosts::cli::kExitFailed;
    }
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "devmgr: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return hosts::cli::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--version") {
        std::printf("devmgr %s\n", platform::BuildVersion());
        return hosts::cli::kExitOk;
    }
    platform::CommonOptions options;
    if (!app::TakeProgramOptions(args, options)) return hosts::cli::kExitUsage;

    if (args.empty() || args[0] == "--screenshot") return runWindow(argv);
    if (args[0] == "--automation") {
        if (args.size() > 1) {
            std::fprintf(stderr, "devmgr --automation: unexpected argument '%s'\n", args[1].c_str());
            return hosts::cli::kExitUsage;
        }
        return hosts::automation::RunAutomation(options);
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
    return hosts::cli::RunCommandLine(args, options, host);
}
