#include "app/Startup.h"

#include "platform/Log.h"

namespace app {

bool OpenLogAtStartup(const std::string& path, platform::ui::UiHost& host) {
    if (platform::OpenLog(path)) return true;
    host.messageBox(kLogOpenFailedText, kLogOpenFailedCaption);
    return false;
}

}  // namespace app
