#include "bench/support/BenchDevice.h"

#include "tests/support/LoopbackLease.h"

namespace benchsupport {

BenchDevice::BenchDevice(int port, const nlohmann::json& command)
    : address(testsupport::LeaseLoopbackAddress()),
      sim({{"scan", nlohmann::json::array()},
           {"hds", nlohmann::json::array()},
           {"devices",
            {{{"address", address},
              {"answers", nlohmann::json::array()},
              {"record", {{"httpPort", port}, {"mac", "00A1B2C3D4E5"}}},
              {"command", command}}}}},
          false),
      endpoint(address, port) {}

}  // namespace benchsupport
