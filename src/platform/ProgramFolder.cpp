#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string& chosenFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

void SetProgramFolder(std::string folder) { chosenFolder() = std::move(folder); }

std::string ProgramFolder(const std::string& given) {
    if (!given.empty()) return given;
    if (!chosenFolder().empty()) return chosenFolder();
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && ::access(exe.parent_path().c_str(), W_OK) == 0) return exe.parent_path().string();

    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    std::string folder = base + "/devmgr";
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace platform
