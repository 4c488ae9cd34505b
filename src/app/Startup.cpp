#include "app/Startup.h"

#include <cstdio>

#include "platform/Log.h"
#include "platform/ProgramFolder.h"
#include "platform/Timing.h"
#include "platform/UserFolder.h"

namespace app {

bool TakeProgramOptions(std::vector<std::string>& args, platform::CommonOptions& options) {
    std::string error;
    if (!platform::TakeCommonOptions(args, options, error)) {
        std::fprintf(stderr, "devmgr: %s\n", error.c_str());
        return false;
    }
    platform::setTimingScale(options.timingScale, options.timeoutScale.value_or(options.timingScale));
    platform::SetProgramFolder(options.programDir);
    return true;
}

std::string LogPath(const platform::CommonOptions& options) {
    if (!options.logPath.empty()) return options.logPath;
    return platform::UserFolder(platform::UserFolderKind::State) + "/Log.txt";
}

bool OpenLogAtStartup(const std::string& path, platform::ui::UiHost& host) {
    if (platform::OpenLog(path)) return true;
    host.messageBox(kLogOpenFailedText, kLogOpenFailedCaption);
    return false;
}

}  // namespace app
