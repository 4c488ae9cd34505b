/*
 * Runs the worker threads of one upgrade and relays their reports to the board on the UI thread.
 * m_unfinished counts one per target plus one that start holds, so allEnded cannot be posted
 * before every thread has been asked for. Each workerEnded call, including the one for a failed
 * thread start, takes one away. Every board call goes through post, which drops the call once the
 * destructor clears m_boardAlive. The destructor then sets m_stop, wakes every wait and joins the
 * threads.
 */
#include "upgrade/UpgradeRun.h"

#include "platform/Log.h"
#include "upgrade/UpgradeLog.h"
#include "upgrade/UpgradeTexts.h"
#include "upgrade/UpgradeWorker.h"

namespace upgrade {

UpgradeRun::UpgradeRun(platform::ui::UiHost& host, UpgradeBoard& board, Package package,
                       std::vector<UpgradeTarget> targets)
    : m_host(host), m_board(board), m_package(std::move(package)), m_targets(std::move(targets)) {}

UpgradeRun::~UpgradeRun() {
    *m_boardAlive = false;
    {
        // m_stop is set under the wait's mutex, so a worker between checking the predicate and
        // sleeping cannot miss the notify.
        std::lock_guard lock(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    for (auto& w : m_workers)
        if (w.joinable()) w.join();
}

void UpgradeRun::start() {
    m_running = true;
    // With three targets the count starts at 4. Three workers ending bring it to 1, and start's
    // own workerEnded brings it to 0, even when the workers finish before the loop does.
    m_unfinished = m_targets.size() + 1;  // held until every thread has been asked for
    auto entry = m_package.kind == PackageKind::Kernel ? KernelUpgradeWorker : AppUpgradeWorker;
    m_workers.reserve(m_targets.size());
    for (std::size_t row = 0; row < m_targets.size(); ++row) {
        try {
            // Each thread gets the run by reference and its row index, which is also its target
            // index.
            m_workers.emplace_back(entry, std::ref(*this), static_cast<int>(row));
        } catch (const std::system_error& e) {
            // A failed emplace_back leaves no thread for that row, so the join loop skips it.
            notStarted(static_cast<int>(row), e);
        }
    }
    workerEnded();
}

// Out of threads (a process limit): this row fails, and the others go on.
void UpgradeRun::notStarted(int row, const std::system_error& e) {
    platform::WriteLog(kLogSource, __LINE__, "upgrade worker cannot start::%d %s", e.code().value(), e.what());
    postStatus(row, texts::kWorkerNotStarted.now());
    postEnded(row, false);
    workerEnded();
}

void UpgradeRun::workerEnded() {
    // The decrement is atomic, so exactly one caller sees zero and posts allEnded.
    if (--m_unfinished > 0) return;
    m_running = false;
    post([](UpgradeBoard& board) { board.allEnded(); });
}

void UpgradeRun::post(std::function<void(UpgradeBoard&)> show) {
    m_host.post([alive = m_boardAlive, board = &m_board, show = std::move(show)] {
        // alive is read when the posted work runs on the UI thread, not when it is queued.
        if (*alive) show(*board);
    });
}

void UpgradeRun::postStatus(int row, const std::string& text) {
    post([row, text](UpgradeBoard& board) { board.showStatus(row, text); });
}

void UpgradeRun::postProgress(int row, int percent) {
    post([row, percent](UpgradeBoard& board) { board.showProgress(row, percent); });
}

void UpgradeRun::postEnded(int row, bool succeeded) {
    post([row, succeeded](UpgradeBoard& board) { board.rowEnded(row, succeeded); });
}

bool UpgradeRun::wait(platform::Millis time) {
    std::unique_lock lock(m_stopMutex);
    // The result is true when the whole time passed without a stop. It is false as soon as a stop
    // arrives, and also at once when the stop was set before the wait began, because the predicate
    // is checked on entry.
    return !m_stopSignal.wait_for(lock, time, [this] { return m_stop.load(); });
}

}  // namespace upgrade
