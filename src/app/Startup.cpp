#include "app/Startup.h"

#include <cstdio>

#include "platform/Log.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"
#include "platform/Timing.h"
#include "platform/UserFolder.h"
#include "platform/ui/StartLanguage.h"

namespace app {

bool TakeProgramOptions(std::vector<std::string>& args, platform::CommonOptions& options) {
    std::string error;
    if (!platform::TakeCommonOptions(args, options, error)) {
        std::fprintf(stderr, "devmgr: %s\n", error.c_str());
        return false;
    }
    // the settings file's ranges matter only where a search runs: a bad one does not stop "devmgr send"
    bool searches = args.empty() || args[0] == "--automation" || args[0] == "--screenshot" || args[0] == "search" ||
                    args[0] == "upgrade";
    if (searches && !platform::ResolveScanRanges(options.discovery, platform::UserSettingsPath(), error)) {
        // The main window opens without them and says why: started from a menu, nobody would see a
        // line on standard error, and its ranges dialog is where they are mended.
        bool window = args.empty() || args[0] == "--automation";
        if (!window) {
            std::fprintf(stderr, "devmgr: %s\n", error.c_str());
            return false;
        }
        options.discovery.scan = {};
        options.discovery.scanFileProblem = error;
    }
    platform::setTimingScale(options.timingScale, options.timeoutScale.value_or(options.timingScale));
    platform::SetProgramFolder(options.programDir);
    // once for every face: messages, the main window and its dialogs start in this language
    platform::ui::StartLanguage::Decide(platform::UserSettingsPath());
    return true;
}

std::string LogPath(const platform::CommonOptions& options) {
    if (!options.logPath.empty()) return options.logPath;
    return platform::UserFolder(platform::UserFolderKind::State) + "/Log.txt";
}

bool OpenLogAtStartup(const platform::CommonOptions& options, platform::ui::UiHost& host) {
    std::string path;
    try {
        path = LogPath(options);
    } catch (const platform::UserFolderError& e) {
        // a state folder that is not the user's own is named, not used
        host.messageBox(std::string(kLogOpenFailedText) + "\n" + e.what(), kLogOpenFailedCaption);
        return false;
    }
    if (platform::OpenLog(path)) return true;
    host.messageBox(kLogOpenFailedText, kLogOpenFailedCaption);
    return false;
}

}  // namespace app
