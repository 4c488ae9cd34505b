// The video window against a simulated camera on loopback: opening it on a
// 16-channel device until every player has started (the waits scaled down),
// beside the same opening on one channel; and the self-check's mean period
// over 100 polls against its 300 ms goal (real timing), both printed as ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "bench/support/Elapsed.h"
#include "bench/support/QueuedHost.h"
#include "platform/Timing.h"
#include "platform/ui/Dialog.h"
#include "tests/support/DevsimProcess.h"
#include "tests/support/LoopbackLease.h"
#include "video/CVideoPlaySdk.h"
#include "video/VideoIds.h"

namespace {

using benchsupport::Clock;
using benchsupport::SecondsSince;
namespace ui = platform::ui;

// The number of periods averaged, so the loop below waits for one more self-check request than
// this before it stops.
constexpr int kPolls = 100;
constexpr double kPollGoalMs = 300;

using BenchHost = benchsupport::QueuedHost;

// One camera with channels channels on a loopback address of its own.
struct Camera {
    // Each camera leases a loopback address of its own, and the lab's first device is given the
    // channel count, so the one- and sixteen-channel cameras never share an endpoint.
    explicit Camera(int channels) : address(testsupport::LeaseLoopbackAddress()) {
        auto lab = testsupport::CommandOnlyLab(address, 80, {{"state", {{"camera", nlohmann::json::object()}}}});
        lab["devices"][0]["record"]["videoChannels"] = channels;
        sim = std::make_unique<testsupport::DevsimProcess>(lab);
    }
    std::string address;
    std::unique_ptr<testsupport::DevsimProcess> sim;
};

// Returns the wall time from just before the window is built until runModal returns, then throws
// if any of the first min(channels, kMaxPlayers) player panels is not playing.
double openSeconds(Camera& camera, int channels) {
    BenchHost host;
    auto start = Clock::now();
    video::CVideoPlaySdk window(host, camera.address, 80, channels);
    window.runModal();
    double seconds = SecondsSince(start);
    for (int i = 0; i < std::min(channels, video::kMaxPlayers); ++i)
        if (!window.findAs<ui::PlayerPanel>(video::kFirstPlayerId + i)->playing)
            throw std::runtime_error("channel " + std::to_string(i) + " did not start");
    // Called after the time is taken, so whatever the host has queued runs outside the measured
    // span.
    host.runPosted();
    return seconds;
}

void BM_OpenSixteenChannels(benchmark::State& state) {
    // Waits are scaled down here, so an opening measures the window's own work rather than its
    // sleeps.
    platform::setTimingScale(0.02);
    // Both devsim processes start once, before the loop, so their startup is never timed.
    Camera one(1), sixteen(16);
    double total1 = 0, total16 = 0;
    for (auto _ : state) {
        double s16 = openSeconds(sixteen, 16);
        total16 += s16;
        total1 += openSeconds(one, 1);
        // Only the sixteen-channel opening is reported as the iteration's time; the single-channel
        // one feeds the ratio alone.
        state.SetIterationTime(s16);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["open16_ms"] = total16 / n * 1000;
    state.counters["open1_ms"] = total1 / n * 1000;
    // A ratio of totals, equal to the ratio of the means because both ran n times: totals of 0.8 s
    // and 0.4 s over 20 iterations give 40 ms, 20 ms and 2.0.
    state.counters["ratio_16_to_1"] = total16 / total1;
    std::printf("opening 16 channels: %.1f ms, one channel: %.1f ms, ratio %.3f\n", total16 / n * 1000,
                total1 / n * 1000, total16 / total1);
}
BENCHMARK(BM_OpenSixteenChannels)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_SelfCheckPeriod(benchmark::State& state) {
    // Real timing, so the measured period can be set against the 300 ms goal.
    platform::setTimingScale(1.0, 1.0);
    Camera camera(1);
    for (auto _ : state) {
        BenchHost host;
        auto start = Clock::now();
        {
            video::CVideoPlaySdk window(host, camera.address, 80, 1);
            window.runModal();
            // one poll more than measured: 100 periods lie between 101 polls
            for (;;) {
                host.runPosted();
                std::size_t polls = 0;
                for (const auto& e : camera.sim->journal("http"))
                    if (testsupport::FromHex(e.at("hex")).rfind("GET /goform/sdcheck ", 0) == 0) ++polls;
                if (polls > kPolls) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        state.SetIterationTime(SecondsSince(start));
        std::vector<long long> times;
        for (const auto& e : camera.sim->journal("http"))
            if (testsupport::FromHex(e.at("hex")).rfind("GET /goform/sdcheck ", 0) == 0) times.push_back(e.at("t_us"));
        // With the first poll at 0 µs and the 101st at 30,000,000 µs, the span is 30,000 ms, so
        // the mean period is 300 ms and the ratio 1.0.
        double meanMs = (times[kPolls] - times[0]) / 1000.0 / kPolls;
        state.counters["mean_period_ms"] = meanMs;
        state.counters["ratio_to_goal"] = meanMs / kPollGoalMs;
        // "within" means a ratio from 0.95 to 1.05, that is, a mean period of 285 to 315 ms.
        std::printf("self-check: mean period %.2f ms over %d polls, ratio to the 300 ms goal %.4f (%s 5%%)\n", meanMs,
                    kPolls, meanMs / kPollGoalMs, std::abs(meanMs / kPollGoalMs - 1) <= 0.05 ? "within" : "OUTSIDE");
    }
}
BENCHMARK(BM_SelfCheckPeriod)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
