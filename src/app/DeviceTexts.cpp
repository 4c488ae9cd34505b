/*
 * Derives device-action texts from row cells or a path; each function is a pure string transform
 * with no shared state.
 */
#include "app/DeviceTexts.h"

namespace app {

bool DigestFlagFor(const std::string& v) {
    if (v.find('_') != std::string::npos) return true;
    auto dash = v.find('-');
    if (dash == std::string::npos) return true;
    std::string app = v.substr(dash + 1);
    // The bounds compare as strings, not numbers, so "3.9.999" sorts after "3.9.8761" ('9' > '8')
    // and keeps the digest on.
    return !(app >= "3.9.1666" && app < "3.9.8761");
}

std::string LogSaveName(const std::string& path) {
    static const std::string kSuffix = ".tar.gz";
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() >= kSuffix.size() && name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        return path;
    return path + kSuffix;
}

std::string DeviceWebAddress(const std::string& ip, const std::string& webPortCell) {
    std::string url = "http://" + ip;
    if (webPortCell != "0") url += ":" + webPortCell;
    return url;
}

}  // namespace app
