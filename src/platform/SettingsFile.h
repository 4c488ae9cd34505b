#pragma once
#include <functional>
#include <string>

namespace platform {

class ProfileFile;

// The user's settings file: $XDG_CONFIG_HOME/devmgr/devmgr.ini, else
// ~/.config/devmgr/devmgr.ini.
std::string UserSettingsPath();

// Loads the settings file at path, lets change edit it and writes it back whole
// (its folder made where missing); false when change refuses or the write fails,
// which leaves the file as it was.
bool UpdateSettingsFile(const std::string& path, const std::function<bool(ProfileFile&)>& change);

}  // namespace platform
