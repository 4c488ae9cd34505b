#pragma once
#include <string>
#include <vector>

namespace platform {

// The host's IPv4 addresses in the order the system lists its interfaces,
// leaving out loopback and interfaces that are down.
std::vector<std::string> LocalIpv4Addresses();

}  // namespace platform
