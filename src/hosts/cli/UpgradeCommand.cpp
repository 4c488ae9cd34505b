#include "hosts/cli/UpgradeCommand.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "upgrade/PackageCheck.h"
#include "upgrade/UpgradeRun.h"

namespace hosts::cli {
namespace {

using nlohmann::json;

// HOST:PORT, optionally @VERSION: the version text the device list shows,
// which tells an old port-80 device (no version check) from a new one.
upgrade::UpgradeTarget parseTarget(const std::string& text) {
    std::size_t at = text.find('@');
    std::string address = text.substr(0, at);
    std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) throw UsageError("expected HOST:PORT[@VERSION], not '" + text + "'");
    command::DeviceEndpoint endpoint = ParseDevice(address.substr(0, colon), address.substr(colon + 1));
    return {endpoint.host, endpoint.port, "", at == std::string::npos ? "" : text.substr(at + 1)};
}

// One JSON line per status change, a last one per device; the host's post
// calls it from the workers one at a time.
class PrintedBoard : public upgrade::UpgradeBoard {
public:
    explicit PrintedBoard(const std::vector<upgrade::UpgradeTarget>& targets)
        : m_targets(targets), m_last(targets.size()), m_succeeded(targets.size(), false) {}

    void showStatus(int row, const std::string& text) override {
        m_last[static_cast<std::size_t>(row)] = text;
        print({{"device", device(row)}, {"status", text}});
    }
    void showProgress(int, int) override {}
    void rowEnded(int row, bool succeeded) override {
        m_succeeded[static_cast<std::size_t>(row)] = succeeded;
        print({{"device", device(row)}, {"final", m_last[static_cast<std::size_t>(row)]}, {"ok", succeeded}});
    }
    void allEnded() override {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_ended.notify_all();
    }

    // Waits for the watcher; true when every device reached its success text.
    bool waitAll() {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_done; });
        for (bool ok : m_succeeded)
            if (!ok) return false;
        return true;
    }

private:
    std::string device(int row) const {
        const auto& t = m_targets[static_cast<std::size_t>(row)];
        return t.ip + ":" + std::to_string(t.port);
    }
    static void print(const json& line) {
        std::printf("%s\n", line.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
        std::fflush(stdout);
    }

    const std::vector<upgrade::UpgradeTarget>& m_targets;
    std::vector<std::string> m_last;
    std::vector<bool> m_succeeded;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
};

}  // namespace

int RunUpgradeCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost& host) {
    CommandArgs a(args);
    bool app = a.takeFlag("--app");
    bool kernel = a.takeFlag("--kernel");
    if (app == kernel) throw UsageError("give one of --app and --kernel");
    const auto& p = a.positional(2, static_cast<std::size_t>(-1));
    std::vector<upgrade::UpgradeTarget> targets;
    for (std::size_t i = 1; i < p.size(); ++i) targets.push_back(parseTarget(p[i]));

    upgrade::Package package;
    auto kind = app ? upgrade::PackageKind::Application : upgrade::PackageKind::Kernel;
    if (const upgrade::texts::Text* refusal = upgrade::CheckPackageFile(p[0], kind, package)) {
        host.messageBox(refusal->now(), "", platform::ui::MessageButtons::Ok);
        return kExitFailed;
    }
    PrintedBoard board(targets);
    bool allSucceeded = false;
    {
        upgrade::UpgradeRun run(host, board, std::move(package), targets);
        run.start();
        allSucceeded = board.waitAll();
    }
    return allSucceeded ? kExitOk : kExitFailed;
}

}  // namespace hosts::cli
