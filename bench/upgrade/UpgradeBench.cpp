// A site upgraded at once: `devmgr upgrade --kernel` against 100 simulated
// devices beside the same upgrade of one device, timed and with the peak RSS
// of the devmgr process. The workers run side by side when 100 devices take
// little longer than one; the package is shared when the memory of 100 uploads
// of a 64 MiB package stays far below 100 copies of it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "bench/support/Elapsed.h"
#include "tests/support/DevsimProcess.h"
#include "tests/support/LoopbackLease.h"
#include "tests/support/Process.h"

extern char** environ;

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;

constexpr std::size_t kMiB = 1 << 20;
constexpr int kSite = 100;
constexpr double kRssBudgetMiB = 320;

// Devices that answer every step of a kernel upgrade and drop what they
// receive, all in one devsim on a loopback address of their own.
class Site {
public:
    explicit Site(int devices) : m_address(testsupport::LeaseLoopbackAddress()) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < devices; ++i) {
            char mac[13];
            std::snprintf(mac, sizeof mac, "00A1B2%06X", i);
            list.push_back({{"address", m_address},
                            {"answers", nlohmann::json::array()},
                            {"record", {{"httpPort", 8080}, {"mac", mac}}},
                            {"command", {{"port", 0}, {"keep_files", false}}}});
        }
        m_sim = std::make_unique<testsupport::DevsimProcess>(
            nlohmann::json{{"scan", nlohmann::json::array()}, {"hds", nlohmann::json::array()}, {"devices", list}}, false);
    }
    // The first n devices as devmgr upgrade's arguments.
    std::vector<std::string> targets(int n) const {
        const auto& all = m_sim->commandEndpoints();
        return {all.begin(), all.begin() + n};
    }

private:
    std::string m_address;
    std::unique_ptr<testsupport::DevsimProcess> m_sim;
};

struct Run {
    double seconds;
    double peakRssMiB;
};

// devmgr upgrade --kernel to the targets, timed, with the child's peak RSS.
Run upgrade(const std::string& package, const std::vector<std::string>& targets, double timingScale,
            double timeoutScale) {
    std::vector<std::string> args = {testsupport::BinPath("devmgr"), "upgrade", "--kernel", package};
    args.insert(args.end(), targets.begin(), targets.end());
    args.insert(args.end(), {"--timing-scale", std::to_string(timingScale), "--timeout-scale",
                             std::to_string(timeoutScale), "--log-file", "/dev/null"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start devmgr");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("lost devmgr");
    double seconds = SecondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the upgrade did not succeed on every device");
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// Written a mebibyte at a time: the child's peak RSS as wait4 reports it
// includes this process's peak (the spawn runs on its memory until the exec),
// so this process never holds the package.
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

// 1 MiB to one device and to 100, with every wait scaled to a thousandth
// (the 180 s reboot wait becomes 180 ms): goal ratio <= 2. The time-outs for
// a device's answer are scaled to a tenth only: a thousandth (20 ms to connect,
// 50 ms for a whole command) fails devices on a busy machine, and they bound
// failures only, never the time of a good upgrade.
void BM_Upgrade100Devices1MiB(benchmark::State& state) {
    testsupport::TempDir dir;
    std::string package = writePackage(dir, kMiB);
    Site site(kSite);
    double one = 0, hundred = 0;
    try {
        for (auto _ : state) {
            one += upgrade(package, site.targets(1), 0.001, 0.1).seconds;
            double s = upgrade(package, site.targets(kSite), 0.001, 0.1).seconds;
            hundred += s;
            state.SetIterationTime(s);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["one_device_s"] = one / n;
    state.counters["hundred_devices_s"] = hundred / n;
    state.counters["time_ratio"] = hundred / one;  // goal: at most 2
}
BENCHMARK(BM_Upgrade100Devices1MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 64 MiB to 100 devices: 6.4 GB leave the process, which never holds more
// than one package's worth.
void BM_Upgrade100Devices64MiBPeakRss(benchmark::State& state) {
    testsupport::TempDir dir;
    std::string package;
    try {
        package = writePackage(dir, 64 * kMiB);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Site site(kSite);
    double peak = 0, one = 0;
    try {
        for (auto _ : state) {
            one = std::max(one, upgrade(package, site.targets(1), 0.001, 0.1).peakRssMiB);
            Run r = upgrade(package, site.targets(kSite), 0.001, 0.1);
            peak = std::max(peak, r.peakRssMiB);
            state.SetIterationTime(r.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["peak_rss_one_MiB"] = one;
    state.counters["peak_rss_hundred_MiB"] = peak;
    state.counters["rss_ratio_to_budget"] = peak / kRssBudgetMiB;  // goal: below 1 (320 MiB)
    state.counters["bench_own_peak_rss_MiB"] = selfPeakRssMiB();   // a floor of the figures above
}
BENCHMARK(BM_Upgrade100Devices64MiBPeakRss)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
