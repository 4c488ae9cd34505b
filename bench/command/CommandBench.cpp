// The command channel's bulk transfers against devsim over loopback, each
// next to a plain loopback TCP copy of the same bytes measured in the same
// run, and the envelope of a large command built and read back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "bench/support/BenchDevice.h"
#include "bench/support/LoopbackFloors.h"
#include "command/CommandXml.h"
#include "command/HttpUpload.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "command/TcpUpload.h"
#include "platform/Timing.h"
#include "tests/support/TempDir.h"

namespace {

using benchsupport::BenchDevice;
using benchsupport::Clock;
using benchsupport::MeasureAgainstFloors;
using benchsupport::SecondsSince;

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kExportPacket = 65536;  // what devsim sends by default, as devices do

std::string patternFile(const testsupport::TempDir& dir, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    std::string path = dir.file("payload.bin");
    testsupport::WriteFile(path, bytes);
    return path;
}

void BM_TcpUploadData64MiB(benchmark::State& state) {
    platform::setTimingScale(1.0);
    const std::size_t size = 64 * kMiB;
    testsupport::TempDir dir;
    std::string path = patternFile(dir, size);
    // the device drops what it receives, as the plain copy's receiver does
    BenchDevice device(command::kTcpProtocolPort, {{"keep_files", false}});
    MeasureAgainstFloors(state, size, [&] {
        if (command::TcpUploadAnnounce(device.endpoint.tcp, path, "1") != command::kUploadOk)
            throw std::runtime_error("announcement refused");
        auto start = Clock::now();
        if (command::TcpUploadData(device.endpoint.tcp, path) != command::kUploadOk)
            throw std::runtime_error("upload failed");
        return SecondsSince(start);
    }, command::tcp::kUploadPacketSize);
}
BENCHMARK(BM_TcpUploadData64MiB)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// Argument 0: every export is a first download, to a path of its own (the one
// before is removed outside the timed part). 1: every export replaces the one
// before at the same path, after which ext4 starts writing the new file out at
// once (auto_da_alloc), and that writing competes with the next export.
void BM_TcpExport20MiB(benchmark::State& state) {
    platform::setTimingScale(1.0);
    const std::size_t size = command::tcp::kExportFileMax;
    const bool replacing = state.range(0) != 0;
    testsupport::TempDir dir;
    BenchDevice device(command::kTcpProtocolPort, {{"exports", {{"5", {{"size", size}}}}}});
    int run = 0;
    MeasureAgainstFloors(state, size, [&] {
        std::string path = dir.file(replacing ? "attendinfo" : "attendinfo" + std::to_string(run));
        if (!replacing && run > 0) std::filesystem::remove(dir.file("attendinfo" + std::to_string(run - 1)));
        ++run;
        auto start = Clock::now();
        if (!command::TcpExport(device.endpoint.tcp, path, command::tcp::kExportAttendance))
            throw std::runtime_error("export failed");
        return SecondsSince(start);
    }, kExportPacket);
}
BENCHMARK(BM_TcpExport20MiB)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_UploadImageHttp64MiB(benchmark::State& state) {
    platform::setTimingScale(1.0);
    const std::size_t size = 64 * kMiB;
    testsupport::TempDir dir;
    std::string path = patternFile(dir, size);
    BenchDevice device(8080, {{"keep_files", false}});
    MeasureAgainstFloors(state, size, [&] {
        auto start = Clock::now();
        if (!command::UploadImageHttp(device.endpoint, path, "kernel.img")) throw std::runtime_error("upload failed");
        return SecondsSince(start);
    });
}
BENCHMARK(BM_UploadImageHttp64MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A command of 50 parameters: envelope and frame built, then the frame's XML parsed.
void BM_EnvelopeBuildAndParse50(benchmark::State& state) {
    command::CommandParams params;
    for (int i = 0; i < 50; ++i) params["param" + std::to_string(i)] = "value " + std::to_string(i * 7919) + " <&>";
    for (auto _ : state) {
        std::string frame =
            command::tcp::BuildCommandFrame(command::BuildCommandXml(command::MakeRequestCommand(5040, params)));
        command::DeviceCommand parsed;
        if (!command::ParseCommandXml(command::tcp::ReadCommandFrameXml(frame), parsed) || parsed.params.size() != 50)
            state.SkipWithError("envelope did not read back");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EnvelopeBuildAndParse50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
