#include "command/TcpChannel.h"

#include <algorithm>
#include <cerrno>
#include <utility>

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
    auto seconds = std::chrono::ceil<std::chrono::seconds>(platform::timing().tcpLinger);
    socket.setLinger(true, std::max(seconds, std::chrono::seconds(1)));
}

FrameReceiver::FrameReceiver(platform::TcpSocket& socket, std::uint32_t minLength, std::size_t maxFrame)
    : m_socket(socket), m_minLength(minLength), m_maxFrame(maxFrame) {}

FrameReceiver::Result FrameReceiver::receive(Clock::time_point deadline) {
    if (m_complete) {
        m_size = 0;
        m_complete = false;
    }
    for (;;) {
        // First the length field, then exactly the rest of the frame.
        std::size_t want = kLengthSize;
        if (m_size >= kLengthSize) {
            FrameCheck check = CheckFrame(frame(), m_minLength, m_maxFrame);
            if (check.status == FrameStatus::Malformed) return Result::Malformed;
            if (check.status == FrameStatus::Ok) {
                m_complete = true;
                return Result::Frame;
            }
            want = kLengthSize + ReadU32(frame(), 0);
        }
        if (m_buffer.size() < want) m_buffer.resize(want);
        // What has arrived is taken at once; only an empty socket is waited
        // on, which spares a bulk transfer a poll per read.
        long n = m_socket.receiveWaiting(m_buffer.data() + m_size, want - m_size);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            switch (m_socket.waitReadable(std::max(left, std::chrono::milliseconds(0)))) {
            case platform::WaitResult::Timeout: return Result::Timeout;
            case platform::WaitResult::Error: return Result::Failed;
            case platform::WaitResult::Ready: break;
            }
            n = m_socket.receiveSome(m_buffer.data() + m_size, want - m_size);
        }
        if (n == 0) return Result::Closed;
        if (n < 0) return Result::Failed;
        m_size += static_cast<std::size_t>(n);
        m_total += static_cast<std::uint64_t>(n);
    }
}

std::string FrameReceiver::takeFrame(std::string replacement) {
    std::string taken = std::exchange(m_buffer, std::move(replacement));
    m_size = 0;
    m_complete = false;
    return taken;
}

}  // namespace tcp

platform::TcpSocket TcpConnect(const TcpEndpoint& endpoint) { return tcp::ConnectWithRetries(endpoint, true); }

}  // namespace command
