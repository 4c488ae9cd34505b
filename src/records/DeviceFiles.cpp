/*
 * Turns a terminal's MAC text into the paths of its copies: ForMac rejects anything but twelve
 * hexadecimal digits, then builds the device folder and the Timer.ini path from the upper-cased
 * MAC.
 */
#include "records/DeviceFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Text.h"

namespace records {

bool IsMacText(const std::string& mac) {
    return mac.size() == kMacDigits &&
           std::all_of(mac.begin(), mac.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::optional<DeviceFiles> DeviceFiles::ForMac(const std::string& programFolder, const std::string& mac) {
    if (!IsMacText(mac)) return std::nullopt;
    // Timer.ini finds its section in any case, the folder only in its own
    std::string upper = platform::toUpperAscii(mac);
    return DeviceFiles(upper, programFolder + "/" + upper, programFolder + "/Timer.ini");
}

void DeviceFiles::makeFolder() const {
    std::error_code ec;
    // The error_code overload reports a failure into ec instead of throwing, and ec is then
    // ignored.
    std::filesystem::create_directories(m_folder, ec);
}

}  // namespace records
