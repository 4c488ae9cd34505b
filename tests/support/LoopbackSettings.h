#pragma once
// The discovery settings of an in-process search pointed at a devsim on
// loopback, searching from 127.0.0.1 on ports the system chooses.
#include "platform/DiscoverySettings.h"
#include "support/DevsimProcess.h"

namespace testsupport {

// "pc scan" to the first and the last scan endpoint (broadcast, multicast), HDS to the first.
inline platform::DiscoverySettings LoopbackSettings(const DevsimProcess& sim) {
    platform::DiscoverySettings s;
    s.localAddresses = {"127.0.0.1"};
    platform::parseEndpoint(AskedAt(sim.scanEndpoints().front()), s.broadcast);
    platform::parseEndpoint(AskedAt(sim.scanEndpoints().back()), s.multicast);
    platform::parseEndpoint(AskedAt(sim.hdsEndpoints().front()), s.hds);
    s.scanLocalPort = 0;
    s.hdsLocalPort = 0;
    return s;
}

// Nothing answers: a search from 127.0.0.1 that asks the discard port only.
inline platform::DiscoverySettings QuietLoopbackSettings() {
    platform::DiscoverySettings s;
    s.localAddresses = {"127.0.0.1"};
    s.broadcast = {"127.0.0.1", 9};
    s.multicast = {"127.0.0.1", 9};
    s.hds = {"127.0.0.1", 9};
    s.scanLocalPort = 0;
    s.hdsLocalPort = 0;
    return s;
}

}  // namespace testsupport
