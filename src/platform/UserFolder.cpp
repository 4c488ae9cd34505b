#include "platform/UserFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// A relative path in the variable is not valid and falls back like an unset one.
std::string baseFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/" + underHome;
    return "/tmp";
}

}  // namespace

std::string UserFolder(UserFolderKind kind) {
    std::string base = kind == UserFolderKind::Data ? baseFolder("XDG_DATA_HOME", ".local/share")
                                                    : baseFolder("XDG_STATE_HOME", ".local/state");
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    std::string folder = base + "/devmgr";
    ::mkdir(folder.c_str(), 0700);  // an existing folder keeps its mode
    return folder;
}

}  // namespace platform
