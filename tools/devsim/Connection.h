#pragma once
// One accepted connection of a simulated device: its socket, who is on either
// end, and waits that end early when devsim is told to stop.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/Socket.h"

namespace devsim {

class Connection {
public:
    Connection(int fd, std::string peer, std::string local, const std::atomic<bool>& stop);

    int fd() const { return m_socket.fd(); }
    const std::string& peer() const { return m_peer; }
    const std::string& local() const { return m_local; }
    bool stopping() const { return m_stop.load(); }

    // Waits for bytes (or a close) up to timeout; false on time-out or stop.
    bool waitReadable(std::chrono::milliseconds timeout) const;
    // Reads exactly size bytes, each wait up to idle; false on close, error, time-out or stop.
    bool readExact(char* into, std::size_t size, std::chrono::milliseconds idle);
    // At most size bytes, waiting up to idle for the first; 0 on close, -1 on
    // error, time-out or stop.
    long readSome(char* into, std::size_t size, std::chrono::milliseconds idle);
    bool sendAll(std::string_view bytes);
    // head then body in one call, without joining them first
    bool sendAll(std::string_view head, std::string_view body);

    // Holds the connection without a word until the peer closes it or devsim stops.
    void holdUntilClosed();
    // Sleeps, waking early when devsim stops.
    void pause(std::chrono::milliseconds time) const;
    // Ends the connection at once; a peer still sending gets a reset.
    void drop();

private:
    platform::Socket m_socket;
    std::string m_peer;
    std::string m_local;
    const std::atomic<bool>& m_stop;
};

void SleepUnlessStopped(std::chrono::milliseconds time, const std::atomic<bool>& stop);

}  // namespace devsim
