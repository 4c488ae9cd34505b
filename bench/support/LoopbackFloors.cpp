/*
 * Times two baselines over loopback TCP, each to a receiver thread: a plain streaming copy, and a
 * stop-and-wait exchange of fixed-size packets, each answered with 6 bytes. Each baseline opens a
 * fresh listener, starts the receiver, and times from just before connect until that thread is
 * joined, then closes the listener. MeasureAgainstFloors runs a caller's transfer and these
 * baselines back to back in every iteration. It reports their rates and the median of the
 * per-iteration ratios as benchmark counters.
 */
#include "bench/support/LoopbackFloors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/TcpSocket.h"

namespace benchsupport {
namespace {

// Each sendAll of the plain copy hands over at most this much, 1 MiB.
constexpr std::size_t kCopyChunk = 1 << 20;

// A listening socket on 127.0.0.1 at a port the system chooses.
int listenOnLoopback(std::uint16_t& port) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    // The backlog of 1 is enough because each measurement accepts a single connection. getsockname
    // reads back the port the kernel picked for port 0.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port = ntohs(sa.sin_port);
    return listener;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    // Even counts average the middle two values: {1, 3, 5, 7} gives 4.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

double PlainCopySeconds(std::size_t size) {
    std::uint16_t port = 0;
    int listener = listenOnLoopback(port);
    std::thread receiver([listener] {
        int fd = ::accept(listener, nullptr, nullptr);
        std::string buffer(256 * 1024, '\0');
        // The receiver reads until the sender closes (read returns 0) or fails, and then ends,
        // which is what the join waits for.
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    });
    std::string chunk(kCopyChunk, 'x');
    auto start = Clock::now();
    {
        // The socket lives only in this block, so its close reaches the receiver as end of stream
        // before the join.
        platform::TcpSocket socket;
        if (!socket.connect({"127.0.0.1", port}, std::chrono::seconds(5)))
            throw std::runtime_error("plain copy: cannot connect");
        // The last chunk is cut to what is left: a size of 2.5 MiB sends 1, 1 and 0.5 MiB.
        for (std::size_t sent = 0; sent < size; sent += chunk.size())
            socket.sendAll(chunk.data(), std::min(chunk.size(), size - sent));
    }
    receiver.join();
    double seconds = SecondsSince(start);
    ::close(listener);
    return seconds;
}

double StopAndWaitSeconds(std::size_t size, std::size_t packet) {
    std::uint16_t port = 0;
    int listener = listenOnLoopback(port);
    std::thread receiver([listener, size, packet] {
        int fd = ::accept(listener, nullptr, nullptr);
        std::string buffer(packet, '\0');
        const char ack[6] = {2, 0, 0, 0, 3, 1};
        for (std::size_t left = size; left > 0;) {
            std::size_t want = std::min(packet, left), got = 0;
            // The loop gathers the whole packet before answering. A short read or a failed write
            // ends the thread, which closes the connection.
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
        // No-delay keeps Nagle's algorithm from holding back a small packet while its answer is
        // awaited.
        socket.setNoDelay(true);
        // Each packet's full 6-byte answer must arrive before the next packet goes. A size of 10
        // with a packet of 4 sends 4, 4 and 2.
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
    double seconds = SecondsSince(start);
    ::close(listener);
    return seconds;
}

void MeasureAgainstFloors(benchmark::State& state, std::size_t size, const std::function<double()>& transfer,
                          std::size_t packet) {
    std::vector<double> transfers, toPlain, toFloor;
    double plainTotal = 0;
    for (auto _ : state) {
        double seconds = transfer();
        // The benchmark's manual time is the transfer's own seconds, not that of the floors.
        state.SetIterationTime(seconds);
        transfers.push_back(seconds);
        double plain = PlainCopySeconds(size);
        plainTotal += plain;
        // Each ratio sets the plain copy against the transfer that ran just before it, so both
        // runs meet the same moment's loopback.
        toPlain.push_back(plain / seconds);
        // A packet of 0 skips the stop-and-wait run and its counter.
        if (packet) toFloor.push_back(StopAndWaitSeconds(size, packet) / seconds);
    }
    double mib = static_cast<double>(size) / (1 << 20);
    state.counters["MiB_per_s"] = mib / median(transfers);
    // The plain rate is total bytes over total plain seconds, a mean, while MiB_per_s uses the
    // median transfer time.
    state.counters["plain_MiB_per_s"] = mib * static_cast<double>(transfers.size()) / plainTotal;
    state.counters["ratio_to_plain"] = median(toPlain);
    if (packet) state.counters["ratio_to_stop_and_wait"] = median(toFloor);
    state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
}

}  // namespace benchsupport
