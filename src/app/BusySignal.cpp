/*
 * The worker sets the flag under the mutex and notifies; the dialog checks dialogUp once and then
 * waits with waitForEnd.
 */
#include "app/BusySignal.h"

namespace app {

void BusySignal::requestEnd() {
    {
        std::lock_guard lock(m_mutex);
        m_endRequested = true;
    }
    m_changed.notify_all();
}

bool BusySignal::dialogUp() {
    m_up = true;
    return m_endRequested.load();
}

bool BusySignal::waitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_endRequested.load(); });
}

}  // namespace app
