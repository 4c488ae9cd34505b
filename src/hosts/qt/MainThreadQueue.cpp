/*
 * Hands functions from any thread to the GUI thread through a mutex-guarded deque and an eventfd
 * counter. push appends under the lock and then adds 1 to the counter. The QSocketNotifier sees
 * the descriptor become readable and calls runQueued from the GUI thread's event loop. runQueued
 * empties the counter and runs the queued functions. runAndWait is push plus a local flag and
 * condition variable that the caller sleeps on.
 */
#include "hosts/qt/MainThreadQueue.h"

#include <QSocketNotifier>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

namespace hosts::qt {

// EFD_NONBLOCK lets runQueued's read return at once on a zero counter (for instance after a nested
// runQueued has already drained it) instead of blocking the GUI thread.
MainThreadQueue::MainThreadQueue() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (m_wakeFd < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    m_notifier = new QSocketNotifier(m_wakeFd, QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { runQueued(); });
}

MainThreadQueue::~MainThreadQueue() {
    // The notifier goes first, so it stops watching the descriptor before the descriptor is
    // closed.
    delete m_notifier;
    ::close(m_wakeFd);
}

void MainThreadQueue::push(std::function<void()> fn) {
    {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(fn));
    }
    const std::uint64_t one = 1;
    // a full counter still wakes the reader; nothing else can fail here
    [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

// The caller must not be the GUI thread: only that thread's event loop runs the pushed function,
// so waiting there would never end.
void MainThreadQueue::runAndWait(const std::function<void()>& fn) {
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    push([&] {
        fn();
        // done is set under the same mutex the waiter checks it with, so the notify cannot fall
        // between the waiter's check and its sleep.
        std::lock_guard lock(mutex);
        done = true;
        ran.notify_one();
    });
    std::unique_lock lock(mutex);
    ran.wait(lock, [&] { return done; });
}

void MainThreadQueue::runQueued() {
    std::uint64_t count = 0;
    // One read returns the sum of all writes and resets it to zero, so three pushes before a wake
    // cost one read and the loop below runs all three.
    [[maybe_unused]] ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    // one at a time: what runs may open a modal loop that comes back here
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(m_mutex);
            if (m_queued.empty()) return;
            fn = std::move(m_queued.front());
            m_queued.pop_front();
        }
        // Runs outside the lock, so fn may itself push without deadlocking.
        fn();
    }
}

}  // namespace hosts::qt
