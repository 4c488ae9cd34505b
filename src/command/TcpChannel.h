#pragma once
// What every TCP operation shares: the connect with its three attempts and
// the receiving of one whole frame within a wait.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "command/DeviceEndpoint.h"
#include "platform/TcpSocket.h"

namespace command {

// Up to three connects with no pause between them; the send buffer set to one
// packet. An invalid socket after the third failure.
platform::TcpSocket TcpConnect(const TcpEndpoint& endpoint);

namespace tcp {

// Up to three connects without touching the send buffer (the command exchange).
platform::TcpSocket ConnectWithRetries(const TcpEndpoint& endpoint, bool packetSendBuffer);

// Linger on for the protocol's time, at least a second: a zero linger would
// turn every close into a reset.
void SetProtocolLinger(platform::TcpSocket& socket);

// Reads one frame at a time from a socket, never past the end of the frame,
// so nothing of a later frame is consumed; unless it owns the rest of the
// connection (a bulk transfer's packets), when it takes whatever has arrived
// and keeps what lies past a frame for the next one.
class FrameReceiver {
public:
    enum class Result {
        Frame,      // a whole frame is in frame()
        Timeout,    // the deadline passed (see bytesReceived() for progress)
        Closed,     // orderly close before the frame was complete
        Failed,     // a receive error
        Malformed,  // the length field is outside [minLength, maxFrame - 4]
    };
    using Clock = std::chrono::steady_clock;

    enum class Reading { FrameByFrame, RestOfConnection };

    FrameReceiver(platform::TcpSocket& socket, std::uint32_t minLength, std::size_t maxFrame,
                  Reading reading = Reading::FrameByFrame);

    // Receives until a whole frame is there or the deadline passes. A frame
    // returned by the previous call is dropped first.
    Result receive(Clock::time_point deadline);

    std::string_view frame() const { return {m_buffer.data(), m_complete ? m_frameSize : m_size}; }
    // Every byte received so far, to tell an empty wait from a slow one.
    std::uint64_t bytesReceived() const { return m_total; }

private:
    void dropFrame();

    platform::TcpSocket& m_socket;
    std::uint32_t m_minLength;
    std::size_t m_maxFrame;
    Reading m_reading;
    std::string m_buffer;  // grown, never cleared: a frame is received over what was there before
    std::size_t m_size = 0;       // bytes in the buffer
    std::size_t m_frameSize = 0;  // of the frame received, once complete
    bool m_complete = false;
    std::uint64_t m_total = 0;
};

}  // namespace tcp
}  // namespace command
