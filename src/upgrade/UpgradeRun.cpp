#include "upgrade/UpgradeRun.h"

#include "upgrade/UpgradeWorker.h"

namespace upgrade {

UpgradeRun::UpgradeRun(platform::ui::UiHost& host, UpgradeBoard& board, Package package,
                       std::vector<UpgradeTarget> targets)
    : m_host(host), m_board(board), m_package(std::move(package)), m_targets(std::move(targets)) {}

UpgradeRun::~UpgradeRun() {
    *m_boardAlive = false;
    {
        std::lock_guard lock(m_stopMutex);
        m_stop = true;
    }
    m_stopSignal.notify_all();
    // the watcher joins the workers
    if (m_watcher.joinable()) m_watcher.join();
}

void UpgradeRun::start() {
    m_running = true;
    auto entry = m_package.kind == PackageKind::Kernel ? KernelUpgradeWorker : AppUpgradeWorker;
    m_workers.reserve(m_targets.size());
    for (std::size_t row = 0; row < m_targets.size(); ++row)
        m_workers.emplace_back(entry, std::ref(*this), static_cast<int>(row));
    m_watcher = std::thread([this] { watch(); });
}

void UpgradeRun::watch() {
    for (auto& w : m_workers) w.join();
    m_running = false;
    post([](UpgradeBoard& board) { board.allEnded(); });
}

void UpgradeRun::post(std::function<void(UpgradeBoard&)> show) {
    m_host.post([alive = m_boardAlive, board = &m_board, show = std::move(show)] {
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
    return !m_stopSignal.wait_for(lock, time, [this] { return m_stop.load(); });
}

}  // namespace upgrade
