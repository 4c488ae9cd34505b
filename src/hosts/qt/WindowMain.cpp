// devmgr-window: the main window, started by devmgr without a command, so that
// the command line and the automation port never load Qt.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "hosts/qt/QtMain.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::CommonOptions options;
    // Exit code 2 is used for bad usage here and below. Once the common options are taken, no
    // remaining argument means the plain window.
    if (!app::TakeProgramOptions(args, options)) return 2;
    if (args.empty()) return hosts::qt::RunGui(options, argc, argv);
    // Any first argument other than --screenshot is refused.
    if (args[0] != "--screenshot") {
        std::fprintf(stderr, "devmgr: unknown argument '%s' (devmgr --help)\n", args[0].c_str());
        return 2;
    }
    // a picture of the main window, for the docs and for checking its look
    hosts::qt::ScreenshotRequest request;
    // Options may come in any order. atoi turns a non-numeric value into 0. A value option given
    // last, without its value, does not match and falls through to the path test. Only the first
    // unmatched word becomes the PNG path; later ones are ignored.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--search")
            request.search = true;
        else if (args[i] == "--open" && i + 1 < args.size())
            request.openButton = std::atoi(args[++i].c_str());
        else if (args[i] == "--device" && i + 1 < args.size())
            request.device = args[++i];
        else if (args[i] == "--then" && i + 1 < args.size())
            request.thenButton = std::atoi(args[++i].c_str());
        else if (args[i] == "--double-click" && i + 1 < args.size())
            request.doubleClick = std::atoi(args[++i].c_str());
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
    // A screenshot with no PNG path prints the usage line.
    if (request.path.empty()) {
        std::fprintf(stderr, "devmgr --screenshot PNG [--search] [--open BUTTON [--device IP|--all-devices] [--then BUTTON | --double-click ID] [--file PATH] [--delay MS]] [--chinese] [--yes]\n");
        return 2;
    }
    // RunGui gets the same argv, with the request carrying what was parsed above.
    return hosts::qt::RunGui(options, argc, argv, request);
}
