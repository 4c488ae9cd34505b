/*
 * Pure text checks for the network page: dotted IPv4 syntax, whether an address and its gateway
 * share their first two parts, splitting the master-server list at semicolons, and matching a
 * fixed list of domain endings. The functions keep no state and contact no device. Each one reads
 * its string_views and returns its answer at once.
 */
#include "settings/NetSettingChecks.h"

#include <algorithm>

namespace settings {
namespace {

// The endings are matched exactly against the last characters of an entry, one by one in this
// order.
constexpr std::string_view kDomainEndings[] = {".com", ".net",  ".org",  ".edu",    ".mil", ".gov", ".biz",
                                               ".info", ".name", ".pro", ".aero", ".coop", ".museum", ".cn"};
constexpr int kFirstPartMax = 254;
constexpr int kPartMax = 255;
constexpr std::size_t kIpv4Parts = 4;
// Both texts agree up to here: the mask 255.255.0.0 covers two parts.
constexpr int kSegmentDots = 2;

}  // namespace

bool IsIpv4Text(std::string_view text) {
    std::size_t parts = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t dot = text.find('.', pos);
        std::string_view part = text.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        pos = dot == std::string_view::npos ? text.size() + 1 : dot + 1;
        if (part.empty()) continue;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            // leading zeros count for nothing ("0010" is 10); a long part cannot overflow
            value = std::min(value * 10 + (c - '0'), kPartMax + 1);
        }
        if (value > (parts == 0 ? kFirstPartMax : kPartMax)) return false;
        ++parts;
    }
    return parts == kIpv4Parts;
}

bool IsNetSettingOK(std::string_view ip, std::string_view gateway) {
    int dots = 0;
    for (std::size_t i = 0; i < ip.size() && i < gateway.size(); ++i) {
        if (ip[i] != gateway[i]) return false;
        if (ip[i] == '.' && ++dots == kSegmentDots) return true;
    }
    // one text ended before two dots were seen
    return false;
}

std::vector<std::string> SplitMasterServers(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t semicolon;
    // Each ";" ends one entry, so "a;;b" gives "a", "" and "b". The break leaves the empty
    // remainder after a trailing ";" to the final emplace_back.
    while ((semicolon = text.find(';')) != std::string_view::npos) {
        entries.emplace_back(text.substr(0, semicolon));
        text.remove_prefix(semicolon + 1);
        if (text.empty()) break;
    }
    entries.emplace_back(text);
    return entries;
}

bool HasDomainEnding(std::string_view entry) {
    // The size test comes first because substr would throw when its start lies past the end of an
    // entry shorter than the ending.
    for (std::string_view ending : kDomainEndings)
        if (entry.size() >= ending.size() && entry.substr(entry.size() - ending.size()) == ending) return true;
    return false;
}

}  // namespace settings
