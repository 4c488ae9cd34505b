/*
 * Builds the settings path from the environment, and edits the file by loading it whole, changing
 * it in memory and saving it through ProfileFile.
 */
#include "platform/SettingsFile.h"

#include <cstdlib>
#include <filesystem>

#include "platform/ProfileFile.h"

namespace platform {

std::string UserSettingsPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // a relative XDG path is to be ignored, as the base directory rules say
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        // With HOME unset, the path starts at the root: "/.config/...".
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/devmgr/devmgr.ini";
}

bool UpdateSettingsFile(const std::string& path, const std::function<bool(ProfileFile&)>& change) {
    ProfileFile file = ProfileFile::Load(path);
    if (!change(file)) return false;
    std::error_code ignored;
    // A folder that cannot be made surfaces as save's failure.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return file.save(path);
}

}  // namespace platform
