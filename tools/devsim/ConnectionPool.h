#pragma once
// The threads that serve connections, kept for the next connection once one
// ends: a site of a hundred devices opens hundreds of short connections at
// once, and making and unmaking a thread (and its stack) for each costs more
// than serving it. A connection never waits for a thread: with none idle, a
// new one starts, so a held connection cannot starve the others.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devsim {

class ConnectionPool {
public:
    using Job = std::function<void()>;

    ConnectionPool() = default;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;
    // Waits for every job handed in (they see the server's stop) and ends the threads.
    ~ConnectionPool();

    // Runs job on an idle thread, or on a new one when none is idle.
    void run(Job job);

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::size_t m_idle = 0;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

}  // namespace devsim
