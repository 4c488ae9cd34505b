/*
 * Opens TCP connections for the device protocol and reads its length-prefixed frames.
 * ConnectWithRetries tries up to three fresh sockets and turns Nagle off on the first that
 * connects. FrameReceiver grows one buffer, checks the length field with CheckFrame and returns
 * one whole frame per receive. On the next call it slides any bytes read past that frame to the
 * front.
 */
#include "command/TcpChannel.h"

#include <algorithm>
#include <cerrno>

#include "command/TcpFrames.h"
#include "platform/Timing.h"

namespace command {
namespace tcp {
namespace {

constexpr int kConnectAttempts = 3;
constexpr int kPacketSendBuffer = 65536;

}  // namespace

platform::TcpSocket ConnectWithRetries(const TcpEndpoint& endpoint, bool packetSendBuffer) {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        platform::TcpSocket socket;
        // A socket that could not be created still uses up one of the three attempts.
        if (!socket.valid()) continue;
        if (packetSendBuffer) socket.setSendBuffer(kPacketSendBuffer);
        if (socket.connect({endpoint.ip, endpoint.port}, platform::timing().tcpConnect)) {
            socket.setNoDelay(true);
            return socket;
        }
    }
    platform::TcpSocket failed;
    failed.close();
    return failed;
}

void SetProtocolLinger(platform::TcpSocket& socket) {
    // Rounded up to whole seconds with a floor of one: 1500 ms gives 2 s, while 200 ms or zero
    // gives 1 s.
    auto seconds = std::chrono::ceil<std::chrono::seconds>(platform::timing().tcpLinger);
    socket.setLinger(true, std::max(seconds, std::chrono::seconds(1)));
}

FrameReceiver::FrameReceiver(platform::TcpSocket& socket, std::uint32_t minLength, std::size_t maxFrame,
                             Reading reading)
    : m_socket(socket), m_minLength(minLength), m_maxFrame(maxFrame), m_reading(reading) {}

// What came after the frame moves to the front, to start the next one.
void FrameReceiver::dropFrame() {
    std::size_t after = m_size - m_frameSize;
    std::copy_n(m_buffer.data() + m_frameSize, after, m_buffer.data());
    m_size = after;
    m_frameSize = 0;
    m_complete = false;
}

FrameReceiver::Result FrameReceiver::receive(Clock::time_point deadline) {
    if (m_complete) dropFrame();
    for (;;) {
        // First the length field, then exactly the rest of the frame.
        std::size_t want = kLengthSize;
        if (m_size >= kLengthSize) {
            FrameCheck check = CheckFrame(frame(), m_minLength, m_maxFrame);
            if (check.status == FrameStatus::Malformed) return Result::Malformed;
            if (check.status == FrameStatus::Ok) {
                m_frameSize = check.size;
                m_complete = true;
                return Result::Frame;
            }
            // Neither Ok nor Malformed means the frame is still incomplete. A length field of L
            // makes the frame kLengthSize + L bytes, so reading stops there.
            want = kLengthSize + ReadU32(frame(), 0);
        }
        if (m_buffer.size() < want) m_buffer.resize(want);
        // Reading ahead, a packet's header and data come in one call.
        std::size_t room = (m_reading == Reading::RestOfConnection ? m_buffer.size() : want) - m_size;
        long n = m_socket.receiveBefore(m_buffer.data() + m_size, room, deadline);
        // EAGAIN or EWOULDBLOCK counts as the deadline passing. The bytes already buffered stay,
        // so the next call continues the same frame.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Result::Timeout;
        if (n == 0) return Result::Closed;
        if (n < 0) return Result::Failed;
        m_size += static_cast<std::size_t>(n);
        m_total += static_cast<std::uint64_t>(n);
    }
}

}  // namespace tcp

platform::TcpSocket TcpConnect(const TcpEndpoint& endpoint) { return tcp::ConnectWithRetries(endpoint, true); }

}  // namespace command
