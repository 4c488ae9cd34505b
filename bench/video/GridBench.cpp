// The video window's grid of sixteen channels against a simulated camera on
// loopback serving each channel twice, pre-encoded clips at 25 fps: the main
// stream 640x480 and the sub-stream 320x240. The window runs in this process
// on the stream players the hosts use, with a painter asking every panel for
// its picture at the 4 x 4 grid's 160x120 as the Qt panels do.
//   GridCpu   this process's CPU over the same seconds with the grid on
//             sub-streams and on main streams, one after the other within a
//             round, in turns first (goal: sub / main <= 0.5);
//   Enlarge   a double-click on a channel of the playing grid of sub-streams
//             to its main stream's first decoded picture, against a cold open
//             of that main stream with nothing else playing, within a round
//             (goal: <= 1.5).
// Ratios are medians over the rounds, each taken within its round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Elapsed.h"
#include "bench/support/QueuedHost.h"
#include "media/Decoder.h"
#include "media/StreamAddress.h"
#include "media/StreamTiming.h"
#include "platform/Timing.h"
#include "tests/support/DevsimProcess.h"
#include "tests/support/LoopbackLease.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "video/CVideoPlaySdk.h"
#include "video/StreamPlayer.h"
#include "video/VideoIds.h"

namespace {

using namespace std::chrono_literals;
using benchsupport::Clock;
using benchsupport::OwnCpuSeconds;
using nlohmann::json;
namespace ui = platform::ui;

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr int kChannels = 16;
constexpr int kFps = 25;
constexpr int kClipSeconds = 10;
constexpr int kPaintWidth = 160, kPaintHeight = 120;  // a panel of the 4 x 4 grid
constexpr auto kPaintEvery = 40ms;
constexpr auto kSettle = 1s;  // after every channel's first picture, before measuring
constexpr auto kCpuRun = 5s;
constexpr auto kFrameWait = 10s;
constexpr int kCpuRounds = 5;
constexpr int kEnlargeRounds = 7;
constexpr const char* kMain = "rtsp://{ip}:554/ch{channel}";
constexpr const char* kSub = "rtsp://{ip}:554/ch{channel}/sub";

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The hosts' stream players on the given templates.
class GridHost : public benchsupport::QueuedHost {
public:
    explicit GridHost(media::StreamTemplates templates) : m_templates(std::move(templates)) {}

    std::unique_ptr<ui::VideoPlayer> createPlayer(ui::PlayerPanel& panel) override {
        return std::make_unique<video::StreamPlayer>(panel, m_templates, m_streams);
    }
    std::shared_ptr<const media::VideoStream> streamOf(const ui::PlayerPanel* panel) const {
        auto found = m_streams.find(panel);
        return found == m_streams.end() ? nullptr : found->second;
    }
    // What a painter does every tick: each playing panel's newest picture at its painted size.
    void paint() const {
        for (const auto& [panel, stream] : m_streams) stream->newestFrame(kPaintWidth, kPaintHeight);
    }

private:
    media::StreamTemplates m_templates;
    video::PanelStreams m_streams;
};

// The camera: sixteen channels, each its clip as main stream and its smaller clip as sub-stream.
class Lab {
public:
    static Lab& Get() {
        static Lab lab;
        return lab;
    }
    const std::string& address() const { return m_address; }

private:
    Lab() : m_address(testsupport::LeaseLoopbackAddress()) {
        const std::string main = encode(640, 480), sub = encode(320, 240);
        json lab = testsupport::CommandOnlyLab(m_address, 80, {{"state", {{"camera", json::object()}}}});
        lab["devices"][0]["record"]["videoChannels"] = kChannels;
        lab["devices"][0]["rtsp"] = {{"fps", kFps}, {"clip", main}, {"sub_clip", sub}};
        m_devsim = std::make_unique<testsupport::DevsimProcess>(lab);
    }

    // FFmpeg's moving test picture encoded as an IP camera's encoder does: Main profile with
    // CABAC and the deblocking filter, no B-frames, key frames a second apart. (The "ultrafast"
    // preset the lab's live cameras use to spare the simulator turns both off, a stream cheaper
    // to decode than any camera sends.)
    std::string encode(int width, int height) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string out = m_dir.file("clip-" + size + ".h264");
        auto done = testsupport::RunProcess(
            {kFfmpeg, "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + std::to_string(kFps),
             "-t", std::to_string(kClipSeconds), "-c:v", "libx264", "-profile:v", "main", "-preset", "veryfast",
             "-tune", "zerolatency", "-threads", "1", "-g", std::to_string(kFps), "-bf", "0", "-pix_fmt", "yuv420p",
             "-f", "h264", out},
            {}, 300s);
        if (done.exitCode != 0) throw std::runtime_error("cannot encode the " + size + " clip: " + done.err);
        return out;
    }

    testsupport::TempDir m_dir;
    std::string m_address;
    std::unique_ptr<testsupport::DevsimProcess> m_devsim;
};

const ui::PlayerPanel* PanelOf(const video::CVideoPlaySdk& window, int channel) {
    return window.findAs<ui::PlayerPanel>(video::kFirstPlayerId + channel);
}

// The window open on the grid, every channel past its first picture.
std::unique_ptr<video::CVideoPlaySdk> OpenGrid(GridHost& host) {
    auto window = std::make_unique<video::CVideoPlaySdk>(host, Lab::Get().address(), 80, kChannels);
    window->runModal();
    for (int c = 0; c < kChannels; ++c) {
        auto stream = host.streamOf(PanelOf(*window, c));
        if (!stream || !stream->waitForFrame(0, kFrameWait))
            throw std::runtime_error("channel " + std::to_string(c) + " shows no picture" +
                                     (stream ? ": " + stream->status().error : std::string()));
    }
    return window;
}

void Close(GridHost& host, video::CVideoPlaySdk& window) {
    window.dispatch(0, ui::Event::Close);
    host.runPosted();
}

// Paints for the time given, running what was posted meanwhile.
void PaintFor(GridHost& host, Clock::duration run) {
    for (auto end = Clock::now() + run; Clock::now() < end;) {
        host.paint();
        host.runPosted();
        std::this_thread::sleep_for(kPaintEvery);
    }
}

struct GridRun {
    double cpuSeconds = 0;
    double framesPerSecond = 0;  // decoded, all channels together
};

GridRun RunGrid(const media::StreamTemplates& templates) {
    GridHost host(templates);
    auto window = OpenGrid(host);
    PaintFor(host, kSettle);
    auto frames = [&] {
        std::uint64_t n = 0;
        for (int c = 0; c < kChannels; ++c) n += host.streamOf(PanelOf(*window, c))->status().frames;
        return n;
    };
    const std::uint64_t frames0 = frames();
    const double cpu0 = OwnCpuSeconds();
    const auto t0 = Clock::now();
    PaintFor(host, kCpuRun);
    const double cpu = OwnCpuSeconds() - cpu0, wall = benchsupport::SecondsSince(t0);
    const auto decoded = static_cast<double>(frames() - frames0);
    Close(host, *window);
    return {cpu, decoded / wall};
}

void GridCpu(benchmark::State& state) {
    platform::setTimingScale(1.0);
    Lab::Get();
    std::vector<double> ratios, sub, main, subFps, mainFps;
    for (auto _ : state) {
        for (int round = 0; round < kCpuRounds; ++round) {
            // which goes first alternates, so that neither always meets a machine the other warmed
            GridRun onSub, onMain;
            if (round % 2 == 0) {
                onSub = RunGrid({kMain, kSub});
                onMain = RunGrid({kMain, ""});
            } else {
                onMain = RunGrid({kMain, ""});
                onSub = RunGrid({kMain, kSub});
            }
            sub.push_back(onSub.cpuSeconds);
            main.push_back(onMain.cpuSeconds);
            subFps.push_back(onSub.framesPerSecond);
            mainFps.push_back(onMain.framesPerSecond);
            ratios.push_back(onSub.cpuSeconds / onMain.cpuSeconds);
        }
    }
    const double ratio = Median(ratios);
    state.counters["sub_cpu_s"] = Median(sub);
    state.counters["main_cpu_s"] = Median(main);
    state.counters["sub_fps"] = Median(subFps);
    state.counters["main_fps"] = Median(mainFps);
    state.counters["sub_vs_main_cpu"] = ratio;
    std::printf("16 channels for %.0f s: CPU %.2f s on sub-streams, %.2f s on main streams, ratio %.3f (%s 0.5); "
                "decoded %.0f / %.0f frames a second\n",
                std::chrono::duration<double>(kCpuRun).count(), Median(sub), Median(main), ratio,
                ratio <= 0.5 ? "within" : "OUTSIDE", Median(subFps), Median(mainFps));
}

// From the double-click on channel to its main stream's first decoded picture.
double EnlargeSeconds(int channel) {
    GridHost host({kMain, kSub});
    auto window = OpenGrid(host);
    PaintFor(host, kSettle);
    const auto* panel = PanelOf(*window, channel);
    const auto start = Clock::now();
    window->dispatch(panel->id(), ui::Event::DoubleClicked);
    auto stream = host.streamOf(panel);
    if (!panel->enlarged || !stream) throw std::runtime_error("the double-click enlarged nothing");
    auto frame = stream->waitForFrame(0, kFrameWait);
    if (!frame) throw std::runtime_error("no main-stream picture: " + stream->status().error);
    Close(host, *window);
    return std::chrono::duration<double>(frame->decodedAt - start).count();
}

// The same main stream opened with nothing else playing, to its first decoded picture.
double ColdOpenSeconds(int channel) {
    const auto start = Clock::now();
    auto stream = media::Decoder::openStream(media::StreamAddress::expand(kMain, Lab::Get().address(), channel),
                                             media::StreamTiming());
    stream->start();
    auto frame = stream->waitForFrame(0, kFrameWait);
    if (!frame) throw std::runtime_error("no picture: " + stream->status().error);
    stream->stop();
    return std::chrono::duration<double>(frame->decodedAt - start).count();
}

void Enlarge(benchmark::State& state) {
    platform::setTimingScale(1.0);
    Lab::Get();
    std::vector<double> enlarge, cold, ratios;
    for (auto _ : state) {
        for (int round = 0; round < kEnlargeRounds; ++round) {
            const int channel = (round * 5) % kChannels;  // channels spread over the grid
            enlarge.push_back(EnlargeSeconds(channel));
            std::this_thread::sleep_for(500ms);  // the grid's connections gone
            cold.push_back(ColdOpenSeconds(channel));
            std::this_thread::sleep_for(500ms);
            ratios.push_back(enlarge.back() / cold.back());
        }
    }
    const double ratio = Median(ratios);
    state.counters["enlarge_ms"] = Median(enlarge) * 1000;
    state.counters["cold_open_ms"] = Median(cold) * 1000;
    state.counters["enlarge_vs_cold"] = ratio;
    std::printf("enlarging a channel to its first main-stream picture: %.1f ms, a cold open: %.1f ms, ratio %.3f (%s 1.5)\n",
                Median(enlarge) * 1000, Median(cold) * 1000, ratio, ratio <= 1.5 ? "within" : "OUTSIDE");
}

BENCHMARK(GridCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(Enlarge)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
