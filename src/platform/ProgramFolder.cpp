#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <filesystem>

#include "platform/UserFolder.h"

namespace platform {
namespace {

std::string& chosenFolder() {
    static std::string folder;
    return folder;
}

// /usr belongs to the package manager (and /usr/local to the administrator):
// an installed program keeps its files with the user even when run as root.
bool isInstalledLocation(const std::filesystem::path& folder) {
    auto first = folder.begin();
    return first != folder.end() && ++first != folder.end() && *first == "usr";
}

}  // namespace

void SetProgramFolder(std::string folder) { chosenFolder() = std::move(folder); }

std::string ProgramFolder(const std::string& given) {
    if (!given.empty()) return given;
    if (!chosenFolder().empty()) return chosenFolder();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !isInstalledLocation(exe.parent_path()) && ::access(exe.parent_path().c_str(), W_OK) == 0)
        return exe.parent_path().string();
    return UserFolder(UserFolderKind::Data);
}

}  // namespace platform
