// Admitting and rendering tables, a whole search against 101 simulated
// devices over loopback at the devices' real timing, and a sweep of a /22.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceSearch.h"
#include "discovery/DeviceTable.h"
#include "platform/Timing.h"
#include "tests/support/DevsimProcess.h"
#include "tests/support/LoopbackSettings.h"

namespace {

std::vector<std::string> makeReplies(int n) {
    std::vector<std::string> replies;
    for (int i = 0; i < n; ++i) {
        discovery::DeviceRecord r;
        discovery::SetFieldText(r.mac, "00a1" + std::to_string(10000000 + i));  // twelve characters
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

// Whole searches, each against the floor: the median and worst ratio, and the
// fewest devices any one of them found.
void timeSearches(benchmark::State& state, discovery::DeviceSearch& search, double floorSeconds) {
    std::vector<double> ratios;
    std::size_t fewest = SIZE_MAX;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        search.Run();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / floorSeconds);
        fewest = std::min(fewest, search.table().count());
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["floor_s"] = floorSeconds;
    state.counters["median_ratio_to_floor"] = ratios[ratios.size() / 2];
    state.counters["worst_ratio_to_floor"] = ratios.back();
    state.counters["fewest_found"] = static_cast<double>(fewest);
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
    discovery::DeviceSearch search(testsupport::LoopbackSettings(sim));

    timeSearches(state, search, 2 * 0.5 + 0.2);
}
BENCHMARK(BM_WholeSearch101Devices)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A sweep of a /22 (1,022 addresses) where 1,000 devices answer, each on its
// own loopback address, at the default pace; the floor is the passes' floor,
// two datagrams an address at the rate, and the sweep's closing wait.
void BM_SweepOfA22With1000Devices(benchmark::State& state) {
    platform::setTimingScale(1.0);
    nlohmann::json devices = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i)
        devices.push_back(testsupport::ScanDevice("02EE" + std::to_string(10000000 + i), std::to_string(i),
                                                  "127.66." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250)));
    testsupport::DevsimProcess sim(testsupport::OwnHostsLab(devices), false);
    platform::DiscoverySettings s = testsupport::LoopbackSettings(sim);
    std::string error;
    if (!s.scan.add("127.66.0.0/22", error)) state.SkipWithError(error.c_str());
    discovery::DeviceSearch search(s);

    const double addresses = static_cast<double>(s.scan.addressCount());
    state.counters["addresses"] = addresses;
    timeSearches(state, search, (2 * 0.5 + 0.2) + 2 * addresses / s.scanRate + 0.5);
}
BENCHMARK(BM_SweepOfA22With1000Devices)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Admitting 10,000 distinct devices and then 10,000 more past the capacity:
// duplicates are found by hash, not by walking the table.
void BM_AdmitTenThousandAndCountTenThousandMore(benchmark::State& state) {
    auto replies = makeReplies(20000);
    discovery::DeviceTable table;
    for (auto _ : state) {
        table.ClearTable();
        for (const auto& r : replies) table.AddBroadcastReply(reinterpret_cast<const std::uint8_t*>(r.data()), r.size());
        benchmark::DoNotOptimize(table.answered());
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_AdmitTenThousandAndCountTenThousandMore)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
