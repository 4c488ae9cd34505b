#pragma once
#include <string>

#include "platform/ui/UiHost.h"

namespace app {

inline constexpr const char* kLogOpenFailedText = "log.txt打开失败";
inline constexpr const char* kLogOpenFailedCaption = "错误";

// Opens the log for appending; when it cannot be opened, tells the user and
// returns false, and the program ends without a main window.
bool OpenLogAtStartup(const std::string& path, platform::ui::UiHost& host);

}  // namespace app
