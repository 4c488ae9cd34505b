#pragma once
// One upgrade of many devices: a worker thread per device, all started
// together; the last one to end reports that all have ended. A worker whose
// thread cannot start fails its row and the others go on. Workers reach the
// board only through the host's post; destroying the run stops the workers'
// waits and joins every thread, so nothing outlives it.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Timing.h"
#include "platform/ui/UiHost.h"
#include "upgrade/PackageName.h"
#include "upgrade/UpgradeBoard.h"

namespace upgrade {

// A device as its row of the progress list gives it.
struct UpgradeTarget {
    std::string ip;
    int port = 0;
    std::string deviceNumber;
    std::string version;  // the device list's version text
    bool versionKnown = true;  // false: it may be old or new, so the version check runs
};

class UpgradeRun {
public:
    UpgradeRun(platform::ui::UiHost& host, UpgradeBoard& board, Package package, std::vector<UpgradeTarget> targets);
    ~UpgradeRun();
    UpgradeRun(const UpgradeRun&) = delete;
    UpgradeRun& operator=(const UpgradeRun&) = delete;

    // Starts a worker per target (the package kind chooses which).
    void start();
    // True until every worker has ended.
    bool running() const { return m_running.load(); }

    // The workers' side.
    platform::ui::UiHost& host() { return m_host; }
    const Package& package() const { return m_package; }
    const UpgradeTarget& target(int row) const { return m_targets.at(static_cast<std::size_t>(row)); }
    void postStatus(int row, const std::string& text);
    void postProgress(int row, int percent);
    void postEnded(int row, bool succeeded);
    // A worker's last call: the last one reports that all have ended.
    void workerEnded();
    // Waits, unless the run is being stopped; false when it is.
    bool wait(platform::Millis time);
    bool stopping() const { return m_stop.load(); }

private:
    void post(std::function<void(UpgradeBoard&)> show);
    void notStarted(int row, const std::system_error& e);

    platform::ui::UiHost& m_host;
    UpgradeBoard& m_board;
    const Package m_package;
    const std::vector<UpgradeTarget> m_targets;
    // Posted work still queued when the run is gone must not reach the board.
    // Read and cleared on the UI thread only.
    std::shared_ptr<bool> m_boardAlive = std::make_shared<bool>(true);

    std::vector<std::thread> m_workers;
    std::atomic<std::size_t> m_unfinished{0};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
};

}  // namespace upgrade
