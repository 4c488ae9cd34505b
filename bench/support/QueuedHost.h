#pragma once
// The test host for benchmarks of dialogs with workers: what a worker posts
// runs only when the benchmark asks, on its own thread, as on a real host's UI
// thread; a message box means the measured run went wrong.
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>

#include "tests/support/TestHost.h"

namespace benchsupport {

class QueuedHost : public testsupport::TestHost {
public:
    platform::ui::MessageAnswer messageBox(const std::string& text, const std::string&,
                                           platform::ui::MessageButtons) override {
        throw std::runtime_error("unexpected message: " + text);
    }
    void post(std::function<void()> fn) override {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(fn));
    }
    void runPosted() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(m_mutex);
            now.swap(m_posted);
        }
        for (auto& fn : now) fn();
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_posted;
};

}  // namespace benchsupport
