#pragma once
// The camera's hardware status (SD card, reset key, two alarm inputs), polled
// by a thread of its own every 300 ms while the window is open. The thread
// ends for good after two failed polls, or when the window stops it; stopping
// cuts short the poll in flight, and the window waits for the thread, so
// nothing it uses goes first. While the camera cannot be reached the boxes
// show what they showed before any answer, and the log says so once.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"

namespace video {

// The four status texts of one poll, in the order the boxes are filled.
struct StatusTexts {
    std::string sdCard, resetKey, alarm1, alarm2;
};

// The boxes' texts for a reply (empty after a failed poll), in the current language.
StatusTexts StatusTextsOf(const command::CommandParams& reply);
// What the boxes show before the first poll, in both languages.
inline constexpr const char* kNotSupported = "版本不支持";
StatusTexts StartingStatusTexts();

class SelfCheck {
public:
    // show runs on the poll thread; it must hand the texts to the UI thread.
    SelfCheck(command::DeviceEndpoint endpoint, std::function<void(const StatusTexts&)> show);
    ~SelfCheck();
    SelfCheck(const SelfCheck&) = delete;
    SelfCheck& operator=(const SelfCheck&) = delete;

    void start();
    // Ends the thread, the exchange in progress included, and waits for it.
    void stop();

    static constexpr int kFailuresToStop = 2;

private:
    void run();
    void checkOnce();

    command::DeviceEndpoint m_endpoint;
    std::function<void(const StatusTexts&)> m_show;
    std::atomic<int> m_failures{0};
    bool m_unreachable = false;  // the last poll failed by an exception; poll thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stop{false};  // also read by the HTTP client while it waits
    std::thread m_thread;
};

}  // namespace video
