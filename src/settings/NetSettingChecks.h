#pragma once
// The tests the network page runs on what the user typed.
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Dotted IPv4 text: four parts of decimal digits once empty parts are skipped
// ("1..2.3.4" has four), the first at most 254, the others at most 255.
bool IsIpv4Text(std::string_view text);

// Whether address and gateway share the first two dotted parts, textually:
// the devices' mask is fixed at 255.255.0.0.
bool IsNetSettingOK(std::string_view ip, std::string_view gateway);

// The master-server text split at every ";"; a trailing ";" leaves an empty
// last entry, an empty text one empty entry.
std::vector<std::string> SplitMasterServers(std::string_view text);

// Whether the entry ends in one of the domain endings devices resolve
// (case-sensitive: ".COM" is not one).
bool HasDomainEnding(std::string_view entry);

}  // namespace settings
