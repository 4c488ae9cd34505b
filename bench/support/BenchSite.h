#pragma once
// Many simulated devices in one devsim on one loopback address, each with a
// command channel on a port of its own, without a journal.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/DevsimProcess.h"

namespace benchsupport {

class BenchSite {
public:
    // command: every device's command side, as devsim's lab file gives it.
    BenchSite(int devices, const nlohmann::json& command);

    // "ADDR:PORT" of the first n devices.
    std::vector<std::string> endpoints(int n) const;

private:
    std::string m_address;
    std::unique_ptr<testsupport::DevsimProcess> m_sim;
};

}  // namespace benchsupport
