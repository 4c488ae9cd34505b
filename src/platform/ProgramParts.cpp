/*
 * Tries the executable's own folder first, then DEVMGR_PRIVATE_LIBDIR beside the executable's
 * parent folder. The first readable file wins; otherwise the result is empty.
 */
#include "platform/ProgramParts.h"

#include <unistd.h>

#include <filesystem>

namespace platform {

std::string ProgramPart(const std::string& name) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto folder = exe.parent_path();
    for (const auto& candidate : {folder / name, folder.parent_path() / DEVMGR_PRIVATE_LIBDIR / name})
        if (::access(candidate.c_str(), R_OK) == 0) return candidate.string();
    return {};
}

}  // namespace platform
