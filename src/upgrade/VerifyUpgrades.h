#pragma once
// After an upgrade: searches for the devices that reached their success text
// until each one's device-list version shows the package's application
// version, or its deadline passes. A reboot that comes back on the old image
// is seen here.
#include <chrono>
#include <string>
#include <vector>

#include "platform/DiscoverySettings.h"
#include "platform/ui/UiHost.h"

namespace upgrade {

struct VerifyTarget {
    std::string ip;  // found by this address in the device list
    std::chrono::steady_clock::time_point deadline;
};

struct Verification {
    bool verified = false;
    std::string version;  // the list's version text last seen; empty: never found
};

// Every target is searched for at least once, however late it comes.
std::vector<Verification> VerifyUpgrades(platform::ui::UiHost& host, const platform::DiscoverySettings& settings,
                                         const std::string& appVersion, const std::vector<VerifyTarget>& targets);

// The version text ends in the application version (as the old-device rule reads it).
bool RunsVersion(const std::string& versionText, const std::string& appVersion);

}  // namespace upgrade
