// The command channel's bulk transfers against devsim over loopback, each
// next to a plain loopback TCP copy of the same bytes measured in the same
// run, and the envelope of a large command built and read back.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "command/CommandXml.h"
#include "command/HttpUpload.h"
#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "command/TcpUpload.h"
#include "platform/TcpSocket.h"
#include "platform/Timing.h"
#include "tests/support/DevsimProcess.h"
#include "tests/support/LoopbackLease.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kExportPacket = 65536;  // what devsim sends by default, as devices do

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string patternFile(const testsupport::TempDir& dir, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    std::string path = dir.file("payload.bin");
    testsupport::WriteFile(path, bytes);
    return path;
}

// A listening socket on 127.0.0.1 at a port the system chooses.
int listenOnLoopback(std::uint16_t& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port = ntohs(sa.sin_port);
    return listener;
}

// The floor: size bytes sent over a fresh loopback connection to a thread
// that reads and drops them, until that thread has seen the end.
double plainCopySeconds(std::size_t size) {
    std::uint16_t port = 0;
    int listener = listenOnLoopback(port);
    std::thread receiver([listener] {
        int fd = ::accept(listener, nullptr, nullptr);
        std::string buffer(256 * 1024, '\0');
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    });
    std::string chunk(kMiB, 'x');
    auto start = Clock::now();
    {
        platform::TcpSocket socket;
        if (!socket.connect({"127.0.0.1", port}, std::chrono::seconds(5)))
            throw std::runtime_error("plain copy: cannot connect");
        for (std::size_t sent = 0; sent < size; sent += chunk.size())
            socket.sendAll(chunk.data(), std::min(chunk.size(), size - sent));
    }
    receiver.join();
    double seconds = secondsSince(start);
    ::close(listener);
    return seconds;
}

// The floor of any stop-and-wait transfer here: size bytes sent in packets of
// packet bytes over loopback, each waiting for a 6-byte answer from a thread
// that reads the packet whole and drops it. Nothing is read from or written to
// a file, and no frame is built or checked.
double stopAndWaitSeconds(std::size_t size, std::size_t packet) {
    std::uint16_t port = 0;
    int listener = listenOnLoopback(port);
    std::thread receiver([listener, size, packet] {
        int fd = ::accept(listener, nullptr, nullptr);
        std::string buffer(packet, '\0');
        const char ack[6] = {2, 0, 0, 0, 3, 1};
        for (std::size_t left = size; left > 0;) {
            std::size_t want = std::min(packet, left), got = 0;
            while (got < want) {
                long n = ::read(fd, buffer.data() + got, want - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            if (got < want || ::write(fd, ack, sizeof ack) != static_cast<long>(sizeof ack)) break;
            left -= want;
        }
        ::close(fd);
    });
    std::string chunk(packet, 'x');
    char ack[6];
    auto start = Clock::now();
    {
        platform::TcpSocket socket;
        if (!socket.connect({"127.0.0.1", port}, std::chrono::seconds(5)))
            throw std::runtime_error("stop-and-wait: cannot connect");
        socket.setNoDelay(true);
        for (std::size_t left = size; left > 0; left -= std::min(packet, left)) {
            socket.sendAll(chunk.data(), std::min(packet, left));
            for (std::size_t got = 0; got < sizeof ack;) {
                long n = socket.receiveSome(ack + got, sizeof ack - got);
                if (n <= 0) throw std::runtime_error("stop-and-wait: no answer");
                got += static_cast<std::size_t>(n);
            }
        }
    }
    receiver.join();
    double seconds = secondsSince(start);
    ::close(listener);
    return seconds;
}

// One device on a loopback address of its own, without a journal.
struct BenchDevice {
    explicit BenchDevice(int port, const nlohmann::json& command = nlohmann::json::object())
        : address(testsupport::LeaseLoopbackAddress()),
          sim({{"scan", nlohmann::json::array()},
               {"hds", nlohmann::json::array()},
               {"devices",
                {{{"address", address},
                  {"answers", nlohmann::json::array()},
                  {"record", {{"httpPort", port}, {"mac", "00A1B2C3D4E5"}}},
                  {"command", command}}}}},
              false),
          endpoint(address, port) {}
    std::string address;
    testsupport::DevsimProcess sim;
    command::DeviceEndpoint endpoint;
};

// Runs transfer (which returns its own seconds), the plain copy of size bytes
// and, for a transfer in packets of packet bytes, the stop-and-wait floor, in
// every iteration; reports the rates and the ratios.
template <typename Transfer>
void measureAgainstPlainCopy(benchmark::State& state, std::size_t size, Transfer transfer, std::size_t packet = 0) {
    double transferTotal = 0, plainTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        double seconds = transfer();
        state.SetIterationTime(seconds);
        transferTotal += seconds;
        plainTotal += plainCopySeconds(size);
        if (packet) floorTotal += stopAndWaitSeconds(size, packet);
    }
    double mib = static_cast<double>(size) / kMiB * static_cast<double>(state.iterations());
    state.counters["MiB_per_s"] = mib / transferTotal;
    state.counters["plain_MiB_per_s"] = mib / plainTotal;
    state.counters["ratio_to_plain"] = plainTotal / transferTotal;
    if (packet) state.counters["ratio_to_stop_and_wait"] = floorTotal / transferTotal;
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
}

void BM_TcpUploadData64MiB(benchmark::State& state) {
    platform::setTimingScale(1.0);
    const std::size_t size = 64 * kMiB;
    testsupport::TempDir dir;
    std::string path = patternFile(dir, size);
    // the device drops what it receives, as the plain copy's receiver does
    BenchDevice device(command::kTcpProtocolPort, {{"keep_files", false}});
    measureAgainstPlainCopy(state, size, [&] {
        if (command::TcpUploadAnnounce(device.endpoint.tcp, path, "1") != command::kUploadOk)
            throw std::runtime_error("announcement refused");
        auto start = Clock::now();
        if (command::TcpUploadData(device.endpoint.tcp, path) != command::kUploadOk)
            throw std::runtime_error("upload failed");
        return secondsSince(start);
    }, command::tcp::kUploadPacketSize);
}
BENCHMARK(BM_TcpUploadData64MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TcpExport20MiB(benchmark::State& state) {
    platform::setTimingScale(1.0);
    const std::size_t size = command::tcp::kExportFileMax;
    testsupport::TempDir dir;
    BenchDevice device(command::kTcpProtocolPort, {{"exports", {{"5", {{"size", size}}}}}});
    measureAgainstPlainCopy(state, size, [&] {
        auto start = Clock::now();
        if (!command::TcpExport(device.endpoint.tcp, dir.file("attendinfo"), command::tcp::kExportAttendance))
            throw std::runtime_error("export failed");
        return secondsSince(start);
    }, kExportPacket);
}
BENCHMARK(BM_TcpExport20MiB)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_UploadImageHttp64MiB(benchmark::State& state) {
    platform::setTimingScale(1.0);
    const std::size_t size = 64 * kMiB;
    testsupport::TempDir dir;
    std::string path = patternFile(dir, size);
    BenchDevice device(8080, {{"keep_files", false}});
    measureAgainstPlainCopy(state, size, [&] {
        auto start = Clock::now();
        if (!command::UploadImageHttp(device.endpoint, path, "kernel.img")) throw std::runtime_error("upload failed");
        return secondsSince(start);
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
