/*
 * Lists the host's IPv4 addresses as text from getifaddrs, skipping entries without an address,
 * non-IPv4, loopback and down interfaces. A failed query yields an empty list.
 */
#include "platform/LocalAddresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

#include "platform/Socket.h"

namespace platform {

std::vector<std::string> LocalIpv4Addresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if ((it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
        std::string text = formatIpv4(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        // An address found on several entries is listed once, in first-seen order.
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace platform
