#include "platform/SettingsFile.h"

#include <cstdlib>

namespace platform {

std::string UserSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // a relative XDG path is to be ignored, as the base directory rules say
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/devmgr/devmgr.ini";
}

}  // namespace platform
