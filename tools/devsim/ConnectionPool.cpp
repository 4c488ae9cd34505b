#include "devsim/ConnectionPool.h"

#include <system_error>

namespace devsim {

ConnectionPool::~ConnectionPool() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void ConnectionPool::run(Job job) {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    // idle threads not yet woken for the jobs already queued do not count
    if (m_idle >= m_jobs.size()) {
        m_wake.notify_one();
        return;
    }
    try {
        m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // out of threads: the job waits for the next thread that comes free
    }
}

void ConnectionPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
        --m_idle;
        // the jobs queued before closing still run: each owns a connection to close
        if (m_jobs.empty()) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace devsim
