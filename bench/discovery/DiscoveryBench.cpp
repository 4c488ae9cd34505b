// Admitting and rendering a full table, and a whole search against 101
// simulated devices over loopback at the devices' real timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceSearch.h"
#include "discovery/DeviceTable.h"
#include "platform/Timing.h"
#include "tests/support/DevsimProcess.h"

namespace {

std::vector<std::string> makeReplies(int n) {
    std::vector<std::string> replies;
    for (int i = 0; i < n; ++i) {
        discovery::DeviceRecord r;
        discovery::SetFieldText(r.mac, "00a1b2c3" + std::to_string(1000 + i));
        discovery::SetFieldText(r.deviceNumber, std::to_string(i));
        discovery::SetFieldText(r.deviceName, "教室拍照IPC " + std::to_string(i));
        discovery::SetFieldText(r.version, "V2.1");
        discovery::SetFieldText(r.ipAddress, "192.0.2." + std::to_string(i % 250));
        r.attendanceKind = i % 3;
        r.tfStatus = i % 16;
        std::string bytes(discovery::record::kSize, '\0');
        r.Serialize(reinterpret_cast<std::uint8_t*>(bytes.data()));
        replies.push_back(bytes);
    }
    return replies;
}

void BM_AdmitAndRender101(benchmark::State& state) {
    auto replies = makeReplies(101);
    discovery::DeviceTable table;
    for (auto _ : state) {
        table.ClearTable();
        for (const auto& r : replies) table.AddBroadcastReply(reinterpret_cast<const std::uint8_t*>(r.data()), r.size());
        auto rows = discovery::FillDeviceList(table.records(), discovery::kFilterAll);
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * 101);
}
BENCHMARK(BM_AdmitAndRender101)->Unit(benchmark::kMicrosecond);

// One local socket: the floor is two 500 ms passes and one 200 ms HDS wait.
void BM_WholeSearch101Devices(benchmark::State& state) {
    platform::setTimingScale(1.0);
    nlohmann::json devices = nlohmann::json::array();
    for (int i = 0; i < 101; ++i)
        devices.push_back({{"address", "127.0.0.1"},
                           {"record", {{"mac", "00A1B2C3" + std::to_string(1000 + i)}, {"deviceNumber", std::to_string(i)}}}});
    testsupport::DevsimProcess sim({{"scan", {"127.0.0.1:0"}}, {"hds", {"127.0.0.1:0"}}, {"devices", devices}});
    platform::DiscoverySettings s;
    s.localAddresses = {"127.0.0.1"};
    platform::parseEndpoint(sim.scanEndpoints()[0], s.broadcast);
    platform::parseEndpoint(sim.scanEndpoints()[0], s.multicast);
    platform::parseEndpoint(sim.hdsEndpoints()[0], s.hds);
    s.scanLocalPort = 0;
    s.hdsLocalPort = 0;
    discovery::DeviceSearch search(s);

    const double floorSeconds = 2 * 0.5 + 0.2;
    double worst = 0;
    std::size_t fewest = 101;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        search.Run();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds / floorSeconds);
        fewest = std::min(fewest, search.table().count());
    }
    state.counters["worst_ratio_to_floor"] = worst;
    state.counters["fewest_found"] = static_cast<double>(fewest);
}
BENCHMARK(BM_WholeSearch101Devices)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
