#include "upgrade/PackageCheck.h"

#include <filesystem>

namespace upgrade {

const texts::Text* CheckPackageFile(const std::string& path, PackageKind kind, Package& package) {
    package.path = path;
    package.kind = kind;
    // the name is what follows the path's last separator, extension included
    package.name = path.substr(path.rfind('/') + 1);
    bool app = kind == PackageKind::Application;
    if (!ParsePackageName(package.name, kind, package.info)) return app ? &texts::kAppNameWrong : &texts::kKernelNameWrong;
    if (app) return nullptr;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec || size == 0 ? &texts::kNoFileAttributes : nullptr;
}

}  // namespace upgrade
