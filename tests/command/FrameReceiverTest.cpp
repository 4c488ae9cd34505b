// Frames read from a loopback socket that a peer of the test's own writes to,
// in writes cut anywhere: each frame whole, in order, nothing lost between.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "command/TcpChannel.h"
#include "command/TcpFrames.h"

namespace {

using command::tcp::FrameReceiver;
using Clock = FrameReceiver::Clock;

// The returned frame includes its length prefix, and the receiver's frame() is compared against
// the whole string. The prefix counts only the body, so body 100 gives 104 bytes.
std::string frameOf(std::size_t body, char fill) {
    std::string f;
    command::tcp::AppendU32(f, static_cast<std::uint32_t>(body));
    f.append(body, fill);
    return f;
}

// A connected pair on 127.0.0.1: the receiver's socket and the peer's descriptor.
struct Connection {
    // The listener binds to port 0 because sa is zero-initialised, so the system picks a free
    // port. getsockname then reads that port back for the connect. The listener is closed right
    // after the single accept, since only one connection is needed.
    Connection() {
        int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        EXPECT_EQ(::listen(listener, 1), 0);
        EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
        EXPECT_TRUE(socket.connect({"127.0.0.1", ntohs(sa.sin_port)}, std::chrono::seconds(5)));
        peer = ::accept(listener, nullptr, nullptr);
        ::close(listener);
    }
    // Only the peer descriptor is closed here.
    ~Connection() { ::close(peer); }
    // The whole piece must go out in one write call, or the test stops. Every write happens before
    // any read, so the entire stream has to fit in the loopback socket's buffering.
    void write(std::string_view bytes) const { ASSERT_EQ(::write(peer, bytes.data(), bytes.size()), static_cast<long>(bytes.size())); }

    platform::TcpSocket socket;
    int peer = -1;
};

// Frames are written back to back, each with its own length prefix, and the bodies give their
// lengths in order.
struct ReadCase {
    const char* name;
    std::vector<std::size_t> bodies;  // frame lengths, in order
    std::size_t cut;                  // the peer writes the whole stream in pieces of this size
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Each ReadCase is run in both reading modes.
class FrameReading : public testing::TestWithParam<std::tuple<ReadCase, FrameReceiver::Reading>> {};

TEST_P(FrameReading, EveryFrameWholeAndInOrder) {
    const auto& [c, reading] = GetParam();
    std::vector<std::string> frames;
    std::string stream;
    // Each frame is filled with its own letter ('a', 'b', ...). A frame cut at the wrong place
    // then shows up as wrong content, not only as a wrong length.
    for (std::size_t i = 0; i < c.bodies.size(); ++i) {
        frames.push_back(frameOf(c.bodies[i], static_cast<char>('a' + i)));
        stream += frames.back();
    }
    Connection link;
    // With a cut of 3, the stream goes out in 3-byte pieces, so every 4-byte length field is split
    // across two writes.
    for (std::size_t at = 0; at < stream.size(); at += c.cut) link.write(std::string_view(stream).substr(at, c.cut));

    FrameReceiver receiver(link.socket, 1, 1 << 20, reading);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(receiver.receive(Clock::now() + std::chrono::seconds(5)), FrameReceiver::Result::Frame) << "frame " << i;
        ASSERT_EQ(receiver.frame(), frames[i]) << "frame " << i;
    }
    ::shutdown(link.peer, SHUT_WR);
    EXPECT_EQ(receiver.receive(Clock::now() + std::chrono::seconds(5)), FrameReceiver::Result::Closed);
    EXPECT_EQ(receiver.bytesReceived(), stream.size());
}

// The four cases times the two modes make eight tests. Each name carries the case name plus the
// mode suffix.
INSTANTIATE_TEST_SUITE_P(
    Tcp, FrameReading,
    testing::Combine(testing::Values(ReadCase{"equal_frames_in_one_write", {100, 100, 100, 100}, 1 << 20},
                                     ReadCase{"shorter_frames_after_longer", {5000, 10, 3000, 7, 7, 20000, 1}, 1 << 20},
                                     ReadCase{"cut_inside_length_fields", {10, 300, 2, 40000, 9}, 3},
                                     ReadCase{"cut_at_odd_places", {700, 13, 5000, 1, 64}, 777}),
                     testing::Values(FrameReceiver::Reading::FrameByFrame, FrameReceiver::Reading::RestOfConnection)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == FrameReceiver::Reading::FrameByFrame ? "_frame_by_frame" : "_read_ahead");
    });

// A receiver in the default frame-by-frame mode is destroyed after two frames. A new receiver on
// the same socket must still get frame c, so the first one left those bytes unread on the socket.
TEST(FrameReading, FrameByFrameLeavesTheNextFrameOnTheSocket) {
    Connection link;
    // a long frame first leaves the buffer room to read past the short one
    link.write(frameOf(100, 'a') + frameOf(20, 'b') + frameOf(30, 'c'));
    {
        FrameReceiver first(link.socket, 1, 1 << 20);
        for (const std::string& expected : {frameOf(100, 'a'), frameOf(20, 'b')}) {
            ASSERT_EQ(first.receive(Clock::now() + std::chrono::seconds(5)), FrameReceiver::Result::Frame);
            EXPECT_EQ(first.frame(), expected);
        }
    }
    FrameReceiver second(link.socket, 1, 1 << 20);
    ASSERT_EQ(second.receive(Clock::now() + std::chrono::seconds(5)), FrameReceiver::Result::Frame);
    EXPECT_EQ(second.frame(), frameOf(30, 'c'));
}

// Only two bytes of a length field arrive. receive must wait until the 150 ms deadline and then
// return Timeout, well under 2 s. The partial bytes still count in bytesReceived.
TEST(FrameReading, ASilentPeerEndsTheWaitAtTheDeadline) {
    Connection link;
    link.write(std::string("\x10\x00", 2));  // half a length field, then nothing
    FrameReceiver receiver(link.socket, 1, 1 << 20, FrameReceiver::Reading::RestOfConnection);
    auto start = Clock::now();
    EXPECT_EQ(receiver.receive(start + std::chrono::milliseconds(150)), FrameReceiver::Result::Timeout);
    auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_EQ(receiver.bytesReceived(), 2u);
}

}  // namespace
