#pragma once
// One simulated device on a loopback address of its own, without a journal.
#include <nlohmann/json.hpp>
#include <string>

#include "command/DeviceEndpoint.h"
#include "tests/support/DevsimProcess.h"

namespace benchsupport {

struct BenchDevice {
    // command: the device's command side, as devsim's lab file gives it
    explicit BenchDevice(int port, const nlohmann::json& command = nlohmann::json::object());
    std::string address;
    testsupport::DevsimProcess sim;
    command::DeviceEndpoint endpoint;
};

}  // namespace benchsupport
