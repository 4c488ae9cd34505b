#pragma once
// The hand-over between the thread doing the work and the busy dialog: the end
// request may come before the dialog is up (a search without sockets returns
// at once), so it is remembered until the dialog asks.
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <mutex>

namespace app {

class BusySignal {
public:
    // Caller side, after the work.
    void requestEnd();

    // Dialog side, once shown: true when the end was requested already and the
    // dialog must close at once.
    bool dialogUp();

    bool endRequested() const { return m_endRequested.load(); }
    bool isUp() const { return m_up.load(); }

    // Dialog side: waits at most timeout for the end request; true when it came.
    bool waitForEnd(std::chrono::milliseconds timeout);

private:
    std::atomic<bool> m_endRequested{false};
    std::atomic<bool> m_up{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

}  // namespace app
