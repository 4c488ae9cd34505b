/*
 * Builds one devsim lab in which every device shares a single leased loopback address and the same
 * command side. The simulator is started without a journal, and the "ADDR:PORT" strings are then
 * read back from the simulator instead of being computed here.
 */
#include "bench/support/BenchSite.h"

#include <cstdio>

#include "tests/support/LoopbackLease.h"

namespace benchsupport {

BenchSite::BenchSite(int devices, const nlohmann::json& command) : m_address(testsupport::LeaseLoopbackAddress()) {
    nlohmann::json list = nlohmann::json::array();
    nlohmann::json side = command;
    // Every device is given port 0, so endpoints() returns whatever ports commandEndpoints()
    // reports rather than ports chosen here.
    side["port"] = 0;
    for (int i = 0; i < devices; ++i) {
        char mac[16];
        // i & 0xFFFFFF keeps six hex digits. Device 10 gives "00A1B200000A": 12 characters and the
        // NUL fit in 16.
        std::snprintf(mac, sizeof mac, "00A1B2%06X", i & 0xFFFFFF);
        list.push_back({{"address", m_address},
                        {"answers", nlohmann::json::array()},
                        {"record", {{"httpPort", 8080}, {"mac", mac}}},
                        {"command", side}});
    }
    m_sim = std::make_unique<testsupport::DevsimProcess>(
        nlohmann::json{{"scan", nlohmann::json::array()}, {"hds", nlohmann::json::array()}, {"devices", list}}, false);
}

std::vector<std::string> BenchSite::endpoints(int n) const {
    const auto& all = m_sim->commandEndpoints();
    // n must be at most the number of endpoints devsim reports.
    return {all.begin(), all.begin() + n};
}

}  // namespace benchsupport
