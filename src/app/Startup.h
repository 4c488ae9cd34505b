#pragma once
#include <string>
#include <vector>

#include "platform/DiscoverySettings.h"
#include "platform/ui/UiHost.h"

namespace app {

inline constexpr const char* kLogOpenFailedText = "log.txt打开失败";
inline constexpr const char* kLogOpenFailedCaption = "错误";

// Takes the options every face accepts out of args and applies the process-wide
// ones (timing scale, program folder). False, with the reason on standard
// error, on a malformed option.
bool TakeProgramOptions(std::vector<std::string>& args, platform::CommonOptions& options);

// The log file the options name: --log-file's, else Log.txt in the user's state folder
// (platform::UserFolderError when that folder cannot be the user's).
std::string LogPath(const platform::CommonOptions& options);

// Opens the log for appending; when it cannot be opened, tells the user and
// returns false, and the program ends without a main window.
bool OpenLogAtStartup(const platform::CommonOptions& options, platform::ui::UiHost& host);

}  // namespace app
