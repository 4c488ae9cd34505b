#pragma once
#include <string>

namespace platform {

// The user's settings file: $XDG_CONFIG_HOME/devmgr/devmgr.ini, else
// ~/.config/devmgr/devmgr.ini.
std::string UserSettingsPath();

}  // namespace platform
