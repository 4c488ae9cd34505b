/*
 * Repeats whole device searches until every target either shows the wanted application version or,
 * after at least one search, has passed its deadline, and returns each target's last seen version
 * text and verdict. RunsVersion compares only the tail that VersionTail takes from the list's
 * version text.
 */
#include "upgrade/VerifyUpgrades.h"

#include "app/RunSearch.h"
#include "discovery/DeviceSearch.h"
#include "upgrade/PackageName.h"

namespace upgrade {

bool RunsVersion(const std::string& versionText, const std::string& appVersion) {
    return VersionTail(versionText) == appVersion;
}

std::vector<Verification> VerifyUpgrades(platform::ui::UiHost& host, const platform::DiscoverySettings& settings,
                                         const std::string& appVersion, const std::vector<VerifyTarget>& targets) {
    std::vector<Verification> out(targets.size());
    if (targets.empty()) return out;
    discovery::DeviceSearch search(settings);
    bool searched = false;
    // A target keeps the loop going while it is unverified and either no search has run yet or its
    // deadline is still ahead, so a target whose deadline passed before the call still gets one
    // search.
    auto pending = [&] {
        auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (!out[i].verified && (!searched || now < targets[i].deadline)) return true;
        return false;
    };
    // each whole search takes its own waits: the loop needs no pause of its own
    while (pending()) {
        auto rows = app::RunSearch(host, search, discovery::kFilterAll);
        searched = true;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (out[i].verified) continue;
            // Every list row with the target's address is looked at; when several match, the last
            // one's version and verdict stand.
            for (const auto& row : rows) {
                if (row[discovery::kColIpAddress] != targets[i].ip) continue;
                out[i].version = row[discovery::kColVersion];
                out[i].verified = RunsVersion(out[i].version, appVersion);
            }
        }
    }
    return out;
}

}  // namespace upgrade
