/*
 * Parses and checks upgrade package file names, and derives the values sent from them.
 * ParsePackageName first refuses names that do not fit the request line. It then takes three parts
 * that each end in '_' and checks the shape of the application part and the suffix left over. info
 * changes only when every check passes. The file also builds the kernel flag from a fixed prefix
 * and compares a version text's tail with the old-device threshold.
 */
#include "upgrade/PackageName.h"

#include "command/HttpUpload.h"

namespace upgrade {
namespace {

constexpr const char* kKernelFlagPrefix = "C2F07B31-E96A-4c17-A83F";
constexpr char kSeparator = '_';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text before the first separator into part; rest is what follows it.
bool takePart(std::string_view& rest, std::string& part) {
    // With fewer than three separators a take fails, so such a name is refused.
    std::size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos) return false;
    part = rest.substr(0, at);
    rest.remove_prefix(at + 1);
    return true;
}

}  // namespace

bool IsAppVersionText(std::string_view text) {
    if (text.size() != kAppVersionLength) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In "5.1.0380" the dots sit at indexes 1 and 3, and the other six characters must be
        // digits.
        bool dotPlace = i == 1 || i == 3;
        if (dotPlace ? text[i] != '.' : !isDigit(text[i])) return false;
    }
    return true;
}

bool ParsePackageName(const std::string& name, PackageKind kind, PackageInfo& info) {
    if (!command::FitsRequestLine(name)) return false;
    std::string_view rest = name;
    PackageInfo parsed;
    // Parsing goes into a local copy, so the caller's info is untouched on failure.
    if (!takePart(rest, parsed.hardware) || !takePart(rest, parsed.kernel) || !takePart(rest, parsed.application))
        return false;
    if (!IsAppVersionText(parsed.application)) return false;
    // For "HW10_K22_5.1.0380_A" the parts are HW10, K22 and 5.1.0380, and rest is "A". A further
    // '_' stays in rest: "..._A_x" leaves "A_x", which fails.
    bool suffixFits = kind == PackageKind::Application ? rest == "A" || rest == "S" : rest == "F";
    if (!suffixFits) return false;
    info = std::move(parsed);
    return true;
}

std::string PackageNameRule(PackageKind kind) {
    const bool app = kind == PackageKind::Application;
    return std::string("HARDWARE_KERNEL_VERSION_") + (app ? "A (or _S)" : "F") +
           ": four parts joined by '_', VERSION exactly d.d.dddd, no extension, no blank; for example HW10_K22_5.1.0380_" +
           (app ? "A" : "F");
}

std::string MakeKernelFlag(const std::string& appVersion) { return std::string(kKernelFlagPrefix) + "-" + appVersion; }

std::string_view VersionTail(std::string_view versionText) {
    // For "V2.0_5.1.0370" the tail is "5.1.0370". Texts of 8 characters or fewer are returned
    // whole.
    if (versionText.size() > kAppVersionLength) versionText.remove_prefix(versionText.size() - kAppVersionLength);
    return versionText;
}

bool IsOldDevice(int httpPort, const std::string& versionText) {
    // The comparison is byte-wise: "5.1.0370" is below "5.1.0373", so a port-80 device showing it
    // counts as old.
    return httpPort == kOldDevicePort && VersionTail(versionText) < std::string_view(kVersionCheckThreshold);
}

}  // namespace upgrade
