// Live video through the stream client from a simulated camera on loopback,
// devsim serving a pre-encoded 640x480 25 fps clip in a process of its own:
//   Latency       median time from devsim sending a frame to the client
//                 holding it decoded, against the 100 ms goal;
//   SixteenChannels  16 channels for 10 s: frames decoded against frames
//                 sent (goal >= 0.97), and this process's CPU time against
//                 ffmpeg's decoding the same 16 streams meanwhile (goal <= 1.3);
//   FirstFrame    all 16 channels to their first frame against one (goal <= 1.5).
// Each frame of the clip carries its index as blocks along its top; devsim
// journals the time it sends each index, so a decoded frame tells its own age.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/Elapsed.h"
#include "media/StreamClient.h"
#include "tests/support/DevsimProcess.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using benchsupport::OwnCpuSeconds;

constexpr const char* kFfmpeg = "/usr/bin/ffmpeg";
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 25;
constexpr int kClipFrames = 10 * kFps;  // indices repeat every 10 s
constexpr int kChannels = 16;
// The index: kBits blocks of kBlock pixels along the top, white for a one;
// the row below holds the inverse, so a picture read wrong is told apart.
constexpr int kBits = 16;
constexpr int kBlock = kWidth / kBits;

constexpr double kLatencyGoalMs = 100;
constexpr auto kLatencyRun = 6s;
constexpr auto kLoadRun = 10s;
constexpr int kFirstFrameRounds = 5;
constexpr auto kFrameWait = 10s;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long long MicrosOf(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

// Grey frames: the stamped index on top, below it a diagonal pattern that
// moves, so the encoder has real motion to code.
std::string RawClip() {
    std::string raw(static_cast<std::size_t>(kWidth) * kHeight * kClipFrames, '\0');
    for (int i = 0; i < kClipFrames; ++i) {
        auto* f = reinterpret_cast<unsigned char*>(raw.data()) + static_cast<std::size_t>(i) * kWidth * kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool bit = (i >> (x / kBlock)) & 1;
                unsigned char v;
                if (y < kBlock) v = bit ? 255 : 0;
                else if (y < 2 * kBlock) v = bit ? 0 : 255;
                else v = static_cast<unsigned char>(64 + ((x + y + 6 * i) & 127));
                f[y * kWidth + x] = v;
            }
    }
    return raw;
}

// The index stamped in a decoded frame, -1 when it does not read cleanly.
int StampOf(const media::Frame& f) {
    if (f.width != kWidth || f.height != kHeight) return -1;
    auto grey = [&](int x, int y) { return f.pixels[static_cast<std::size_t>(y) * f.stride + x * 4 + 1]; };
    int index = 0;
    for (int b = 0; b < kBits; ++b) {
        int x = b * kBlock + kBlock / 2;
        bool one = grey(x, kBlock / 2) > 128;
        bool inverse = grey(x, kBlock + kBlock / 2) > 128;
        if (one == inverse) return -1;
        index |= one << b;
    }
    return index < kClipFrames ? index : -1;
}

// CPU seconds (user + system) a running process has used so far.
double CpuSecondsOf(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// devsim with two 16-channel cameras serving the clip: one for the stream
// client, one for ffmpeg, so the journal tells their frames apart.
class Lab {
public:
    static Lab& Get() {
        static Lab lab;
        return lab;
    }

    std::string url(int camera, int channel) const {
        return "rtsp://" + m_endpoints.at(camera) + "/ch" + std::to_string(channel);
    }
    const std::string& endpoint(int camera) const { return m_endpoints.at(camera); }

    struct Sent {
        long long tUs;
        std::string to, path;
        int index;
    };
    // Clip frames sent so far.
    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (const json& e : m_devsim->journal("rtsp_frame"))
            out.push_back({e.at("t_us"), e.at("to"), e.at("from"), std::stoi(testsupport::FromHex(e.at("hex")))});
        return out;
    }
    int devsimPid() const { return m_devsim->pid(); }
    // The journal's RTSP connections and requests so far.
    std::vector<json> rtspJournal() const { return m_devsim->journal("rtsp"); }
    // How many PLAY requests a camera has taken so far.
    int plays(int camera) const {
        int n = 0;
        for (const json& e : m_devsim->journal("rtsp"))
            n += e.at("to") == m_endpoints.at(camera) && testsupport::FromHex(e.at("hex")).rfind("PLAY ", 0) == 0;
        return n;
    }

private:
    Lab() {
        std::string clip = m_dir.file("clip.h264");
        auto encoded = testsupport::RunProcess(
            {kFfmpeg, "-v", "error", "-f", "rawvideo", "-pix_fmt", "gray", "-s", std::to_string(kWidth) + "x" + std::to_string(kHeight),
             "-r", std::to_string(kFps), "-i", "-", "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
             "-threads", "1", "-g", std::to_string(kFps), "-bf", "0", "-pix_fmt", "yuv420p", "-f", "h264", clip},
            RawClip(), 300s);
        if (encoded.exitCode != 0) throw std::runtime_error("cannot encode the clip: " + encoded.err);
        json camera = {{"address", "127.0.0.1"},
                       {"answers", json::array()},
                       {"record", {{"videoChannels", kChannels}}},
                       {"rtsp", {{"port", 0}, {"fps", kFps}, {"clip", clip}, {"journal_frames", true}}}};
        m_devsim = std::make_unique<testsupport::DevsimProcess>(
            json{{"scan", json::array()}, {"hds", json::array()}, {"devices", {camera, camera}}});
        m_endpoints = m_devsim->rtspEndpoints();
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::DevsimProcess> m_devsim;
    std::vector<std::string> m_endpoints;
};

// Clients of the first count channels of the stream client's camera, started together.
std::vector<std::unique_ptr<media::StreamClient>> StartClients(Lab& lab, int count) {
    std::vector<std::unique_ptr<media::StreamClient>> clients;
    for (int ch = 0; ch < count; ++ch) clients.push_back(std::make_unique<media::StreamClient>(lab.url(0, ch)));
    for (auto& c : clients) c->start();
    return clients;
}

void Latency(benchmark::State& state) {
    Lab& lab = Lab::Get();
    double median = 0;
    std::size_t matched = 0;
    for (auto _ : state) {
        media::StreamClient client(lab.url(0, 0));
        client.start();
        if (!client.waitForFrame(0, kFrameWait)) throw std::runtime_error("no first frame: " + client.status().error);
        struct Seen {
            int index;
            long long decodedUs;
        };
        std::vector<Seen> seen;
        std::uint64_t last = 0;
        for (auto end = Clock::now() + kLatencyRun; Clock::now() < end;) {
            auto f = client.waitForFrame(last, 1s);
            if (!f) continue;
            last = f->number;
            if (int index = StampOf(*f); index >= 0) seen.push_back({index, MicrosOf(f->decodedAt)});
        }
        client.stop();
        // each decoded index against the latest time devsim sent that index before it
        auto sent = lab.sent();
        std::vector<double> ms;
        for (const Seen& s : seen) {
            long long best = -1;
            for (const auto& e : sent)
                if (e.to == lab.endpoint(0) && e.path == "/ch0" && e.index == s.index && e.tUs <= s.decodedUs)
                    best = std::max(best, e.tUs);
            if (best >= 0) ms.push_back((s.decodedUs - best) / 1000.0);
        }
        median = Median(ms);
        matched = ms.size();
    }
    state.counters["median_ms"] = median;
    state.counters["frames_matched"] = static_cast<double>(matched);
    state.counters["latency_vs_goal"] = median / kLatencyGoalMs;
}

void SixteenChannels(benchmark::State& state) {
    Lab& lab = Lab::Get();
    double decodedRatio = 0, cpuRatio = 0, ownCpu = 0, ffmpegCpu = 0;
    for (auto _ : state) {
        std::vector<std::string> argv = {kFfmpeg, "-v", "error", "-nostdin"};
        for (int ch = 0; ch < kChannels; ++ch) argv.insert(argv.end(), {"-rtsp_transport", "tcp", "-i", lab.url(1, ch)});
        for (int ch = 0; ch < kChannels; ++ch) argv.insert(argv.end(), {"-map", std::to_string(ch) + ":v", "-f", "null", "-"});
        int playsBefore = lab.plays(1);
        testsupport::ChildProcess ffmpeg(argv);
        auto clients = StartClients(lab, kChannels);
        for (auto& c : clients)
            if (!c->waitForFrame(0, kFrameWait)) throw std::runtime_error("no first frame: " + c->status().error);
        // ffmpeg opens its inputs one after another: measure once all of them play
        for (auto until = Clock::now() + 60s; lab.plays(1) < playsBefore + kChannels && Clock::now() < until;)
            std::this_thread::sleep_for(100ms);
        if (lab.plays(1) < playsBefore + kChannels) throw std::runtime_error("ffmpeg did not open every stream");
        std::this_thread::sleep_for(1s);

        auto framesNow = [&] {
            std::uint64_t n = 0;
            for (auto& c : clients) n += c->status().frames;
            return n;
        };
        auto t0 = Clock::now();
        std::uint64_t frames0 = framesNow();
        double own0 = OwnCpuSeconds(), ff0 = CpuSecondsOf(ffmpeg.pid());
        std::this_thread::sleep_for(kLoadRun);
        auto t1 = Clock::now();
        std::uint64_t frames1 = framesNow();
        double own1 = OwnCpuSeconds(), ff1 = CpuSecondsOf(ffmpeg.pid());
        for (auto& c : clients) c->stop();
        ffmpeg.stop();

        std::size_t sent = 0;
        for (const auto& e : lab.sent())
            sent += e.to == lab.endpoint(0) && e.tUs >= MicrosOf(t0) && e.tUs < MicrosOf(t1);
        decodedRatio = sent ? static_cast<double>(frames1 - frames0) / static_cast<double>(sent) : 0;
        ownCpu = own1 - own0;
        ffmpegCpu = ff1 - ff0;
        cpuRatio = ffmpegCpu > 0 ? ownCpu / ffmpegCpu : 0;
        state.counters["frames_sent"] = static_cast<double>(sent);
    }
    state.counters["decoded_vs_sent"] = decodedRatio;
    state.counters["cpu_s"] = ownCpu;
    state.counters["ffmpeg_cpu_s"] = ffmpegCpu;
    state.counters["cpu_vs_ffmpeg"] = cpuRatio;
}

// When the last of a round's connections reached each step, in seconds from
// the round's start: the server's side from its journal, the client's own
// first decoded frame last. Tells a slow server from a slow client.
struct Phases {
    static constexpr const char* kSteps[] = {"open", "OPTIONS", "DESCRIBE", "SETUP", "PLAY", "sent"};
    static constexpr int kCount = std::size(kSteps);
    double last[kCount] = {};
    double decoded = 0;
    double clientCpu = 0, serverCpu = 0;  // seconds each process spent on the round
};

Phases PhasesOf(Lab& lab, Clock::time_point start, Clock::time_point decoded, std::size_t journalFrom) {
    Phases p;
    p.decoded = std::chrono::duration<double>(decoded - start).count();
    auto since = [&](long long us) { return (us - MicrosOf(start)) / 1e6; };
    auto rtsp = lab.rtspJournal();
    for (std::size_t i = journalFrom; i < rtsp.size(); ++i) {
        const json& e = rtsp[i];
        if (e.at("to") != lab.endpoint(0) || e.at("t_us").get<long long>() < MicrosOf(start)) continue;
        std::string what = testsupport::FromHex(e.at("hex"));
        for (int s = 0; s + 1 < Phases::kCount; ++s)
            if (what.rfind(Phases::kSteps[s], 0) == 0) p.last[s] = std::max(p.last[s], since(e.at("t_us")));
    }
    // a channel's first frame after PLAY: the clip's first again (the one before PLAY only gave the caps)
    std::map<std::string, long long> first;
    for (const auto& e : lab.sent())
        if (e.to == lab.endpoint(0) && e.index == 0 && e.tUs >= MicrosOf(start) && e.tUs <= MicrosOf(decoded))
            first[e.path] = e.tUs;
    for (const auto& [path, us] : first) p.last[Phases::kCount - 1] = std::max(p.last[Phases::kCount - 1], since(us));
    return p;
}

Phases ToFirstFrames(Lab& lab, int count) {
    std::size_t journalFrom = lab.rtspJournal().size();
    double client0 = OwnCpuSeconds(), server0 = CpuSecondsOf(lab.devsimPid());
    auto start = Clock::now();
    auto clients = StartClients(lab, count);
    Clock::time_point last = start;
    for (auto& c : clients) {
        auto f = c->waitForFrame(0, kFrameWait);
        if (!f) throw std::runtime_error("no first frame: " + c->status().error);
        last = std::max(last, f->decodedAt);
    }
    // CPU first: reading the journal below is the bench's own work
    double clientCpu = OwnCpuSeconds() - client0, serverCpu = CpuSecondsOf(lab.devsimPid()) - server0;
    Phases p = PhasesOf(lab, start, last, journalFrom);
    p.clientCpu = clientCpu;
    p.serverCpu = serverCpu;
    for (auto& c : clients) c->stop();
    return p;
}

void FirstFrame(benchmark::State& state) {
    Lab& lab = Lab::Get();
    std::vector<double> one, all, ratios;
    std::vector<double> oneSteps[Phases::kCount], allSteps[Phases::kCount];
    std::vector<double> cpu[4];  // client and server, one and sixteen
    for (auto _ : state) {
        // one beside sixteen within a round, so both see the same load
        for (int round = 0; round < kFirstFrameRounds; ++round) {
            Phases single = ToFirstFrames(lab, 1);
            one.push_back(single.decoded);
            for (int s = 0; s < Phases::kCount; ++s) oneSteps[s].push_back(single.last[s]);
            cpu[0].push_back(single.clientCpu);
            cpu[1].push_back(single.serverCpu);
            std::this_thread::sleep_for(500ms);  // the last round's connections gone
            Phases sixteen = ToFirstFrames(lab, kChannels);
            all.push_back(sixteen.decoded);
            for (int s = 0; s < Phases::kCount; ++s) allSteps[s].push_back(sixteen.last[s]);
            cpu[2].push_back(sixteen.clientCpu);
            cpu[3].push_back(sixteen.serverCpu);
            std::this_thread::sleep_for(500ms);
            ratios.push_back(all.back() / one.back());
        }
    }
    state.counters["one_ms"] = Median(one) * 1000;
    state.counters["all16_ms"] = Median(all) * 1000;
    state.counters["all16_vs_one"] = Median(ratios);
    // where the sixteen's time went: the last connection's arrival at each step on the server
    for (int s = 0; s < Phases::kCount; ++s) {
        state.counters[std::string("one_") + Phases::kSteps[s] + "_ms"] = Median(oneSteps[s]) * 1000;
        state.counters[std::string("all16_") + Phases::kSteps[s] + "_ms"] = Median(allSteps[s]) * 1000;
    }
    // CPU against the wall: two cores give at most twice the wall time
    state.counters["one_client_cpu_ms"] = Median(cpu[0]) * 1000;
    state.counters["one_server_cpu_ms"] = Median(cpu[1]) * 1000;
    state.counters["all16_client_cpu_ms"] = Median(cpu[2]) * 1000;
    state.counters["all16_server_cpu_ms"] = Median(cpu[3]) * 1000;
}

BENCHMARK(Latency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SixteenChannels)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(FirstFrame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
