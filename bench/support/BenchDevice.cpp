/*
 * Leases a loopback address of its own, starts devsim on it with a command-only lab, and points an
 * endpoint at that address and port.
 */
#include "bench/support/BenchDevice.h"

#include "tests/support/LoopbackLease.h"

namespace benchsupport {

// address is declared first, so it is set before sim and endpoint read it.
BenchDevice::BenchDevice(int port, const nlohmann::json& command)
    : address(testsupport::LeaseLoopbackAddress()),
      sim(testsupport::CommandOnlyLab(address, port, command), false),
      endpoint(address, port) {}

}  // namespace benchsupport
