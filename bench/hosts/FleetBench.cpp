// `devmgr send --targets` to a site of 1,000 simulated devices beside the
// same command to one device, each device answering 100 ms late (a device
// busy with its flash), so that the time is the devices' and the bound is the
// pool's: goal at most 1.5 x (1,000 / jobs) x one device. devmgr starts under
// a stock session's limit of 1,024 open files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

#include "bench/support/BenchSite.h"
#include "bench/support/DevmgrRun.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kSite = 1000;
constexpr int kAnswerDelayMs = 100;

// A targets file of the first n devices, "HOST PORT" a line.
std::string targetsFile(const testsupport::TempDir& dir, const benchsupport::BenchSite& site, int n) {
    std::string text;
    for (const std::string& e : site.endpoints(n)) text += e.substr(0, e.rfind(':')) + " " + e.substr(e.rfind(':') + 1) + "\n";
    std::string path = dir.file("targets-" + std::to_string(n));
    testsupport::WriteFile(path, text);
    return path;
}

double send(const std::string& targets, int jobs) {
    auto run = benchsupport::RunDevmgr({"send", "--targets", targets, "--jobs", std::to_string(jobs), "setRebootParm",
                                        "a=1", "--log-file", "/dev/null"});
    if (run.exitCode != 0) throw std::runtime_error("the send did not succeed on every device");
    return run.seconds;
}

void BM_FleetSend1000Devices(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    testsupport::TempDir dir;
    benchsupport::BenchSite site(kSite, {{"http_fault", {{"delay_ms", kAnswerDelayMs}}}});
    const std::string one = targetsFile(dir, site, 1), all = targetsFile(dir, site, kSite);
    double oneSeconds = 0, allSeconds = 0;
    try {
        for (auto _ : state) {
            oneSeconds += send(one, jobs);
            double s = send(all, jobs);
            allSeconds += s;
            state.SetIterationTime(s);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    const double waves = static_cast<double>(kSite) / jobs;
    state.counters["one_device_s"] = oneSeconds / n;
    state.counters["site_s"] = allSeconds / n;
    state.counters["ratio_to_goal"] = allSeconds / (1.5 * waves * oneSeconds);  // goal: at most 1
    // one device, then every further wave of answers: what a perfect pool would take
    state.counters["ratio_to_floor"] = allSeconds / n / (oneSeconds / n + (std::ceil(waves) - 1) * kAnswerDelayMs / 1000.0);
}
BENCHMARK(BM_FleetSend1000Devices)->Arg(32)->Arg(1000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
