// A site upgraded at once: `devmgr upgrade --kernel` against 100 and 1,000
// simulated devices beside the same upgrade of one device, timed and with the
// peak RSS of the devmgr process, which starts under a stock session's limit
// of 1,024 open files. The workers run side by side when a site takes little
// longer than one device; the package is shared when the memory of a site's
// uploads of a 64 MiB package stays far below that many copies of it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

#include "bench/support/BenchSite.h"
#include "bench/support/DevmgrRun.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::DevmgrRun;

constexpr std::size_t kMiB = 1 << 20;

// Devices that answer every step of a kernel upgrade and drop what they receive.
benchsupport::BenchSite site(int devices) { return {devices, {{"keep_files", false}}}; }

// devmgr upgrade --kernel to the targets; throws unless every device succeeded.
DevmgrRun upgrade(const std::string& package, const std::vector<std::string>& targets, double timingScale,
                  double timeoutScale) {
    std::vector<std::string> args = {"upgrade", "--kernel", package};
    args.insert(args.end(), targets.begin(), targets.end());
    args.insert(args.end(), {"--timing-scale", std::to_string(timingScale), "--timeout-scale",
                             std::to_string(timeoutScale), "--log-file", "/dev/null"});
    DevmgrRun run = benchsupport::RunDevmgr(args);
    if (run.exitCode != 0) throw std::runtime_error("the upgrade did not succeed on every device");
    return run;
}

// Written a mebibyte at a time, so that this process never holds the package
// (its peak counts in the child's, see RunDevmgr).
std::string writePackage(const testsupport::TempDir& dir, std::size_t size) {
    std::string path = dir.file("HW10_K22_5.1.0380_F");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string chunk(kMiB, '\0');
    for (std::size_t at = 0; f && at < size; at += chunk.size()) {
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((at + i) * 2654435761u >> 24);
        std::fwrite(chunk.data(), 1, std::min(chunk.size(), size - at), f);
    }
    if (!f || std::fclose(f) != 0) throw std::runtime_error("cannot write the package");
    return path;
}

double selfPeakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 1 MiB to one device and to the site (range(0) devices), with every wait
// scaled to range(1) thousandths: at a thousandth the 180 s reboot wait becomes
// 180 ms, and a site of 1,000 is then bound by pushing its 1 GiB through one
// loopback into one simulator on the same two cores (about a second here
// with nothing else to do), not by how the workers run side by side; at a
// hundredth the waits weigh as they do against a real site's transfers again.
// The time-outs for a device's answer are scaled to a tenth only: a thousandth
// (20 ms to connect, 50 ms for a whole command) fails devices on a busy
// machine, and they bound failures only, never the time of a good upgrade.
// Goal: time_ratio at most 2 for 100 devices, 3 for 1,000.
void BM_UpgradeSite1MiB(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    const double scale = static_cast<double>(state.range(1)) / 1000.0;
    const double goal = devices > 100 ? 3 : 2;
    testsupport::TempDir dir;
    std::string package = writePackage(dir, kMiB);
    auto sim = site(devices);
    double one = 0, all = 0, cpu = 0;
    try {
        for (auto _ : state) {
            one += upgrade(package, sim.endpoints(1), scale, 0.1).seconds;
            DevmgrRun r = upgrade(package, sim.endpoints(devices), scale, 0.1);
            all += r.seconds;
            cpu += r.cpuSeconds;
            state.SetIterationTime(r.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["one_device_s"] = one / n;
    state.counters["site_s"] = all / n;
    state.counters["site_cpu_s"] = cpu / n;  // devmgr's own, devsim's apart
    state.counters["time_ratio"] = all / one;
    state.counters["ratio_to_goal"] = all / one / goal;  // goal: at most 1
}
BENCHMARK(BM_UpgradeSite1MiB)->ArgNames({"devices", "scale_permille"})->Args({100, 1})->Args({1000, 1})->Args({1000, 10})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 64 MiB to the site: 6.4 GB (100 devices) or 64 GB (1,000) leave the
// process, which holds far less than one copy per device. Each transfer
// shares the machine with a thousand others: the time-outs stay as they are.
// Budget: 320 MiB for 100 devices, 1 GiB for 1,000.
void BM_UpgradeSite64MiBPeakRss(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    const double budgetMiB = devices > 100 ? 1024 : 320;
    testsupport::TempDir dir;
    std::string package;
    try {
        package = writePackage(dir, 64 * kMiB);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    auto sim = site(devices);
    double peak = 0, one = 0;
    try {
        for (auto _ : state) {
            one = std::max(one, upgrade(package, sim.endpoints(1), 0.001, 1).peakRssMiB);
            DevmgrRun r = upgrade(package, sim.endpoints(devices), 0.001, 1);
            peak = std::max(peak, r.peakRssMiB);
            state.SetIterationTime(r.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["peak_rss_one_MiB"] = one;
    state.counters["peak_rss_site_MiB"] = peak;
    state.counters["rss_ratio_to_budget"] = peak / budgetMiB;    // goal: below 1
    state.counters["bench_own_peak_rss_MiB"] = selfPeakRssMiB();  // a floor of the figures above
}
BENCHMARK(BM_UpgradeSite64MiBPeakRss)->Arg(100)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
