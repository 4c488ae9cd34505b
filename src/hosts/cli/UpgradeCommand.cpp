#include "hosts/cli/UpgradeCommand.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/Interruption.h"
#include "upgrade/PackageCheck.h"
#include "upgrade/UpgradeRun.h"
#include "upgrade/VerifyUpgrades.h"

namespace hosts::cli {
namespace {

using nlohmann::json;

using Clock = std::chrono::steady_clock;

constexpr const char* kVerifyOption = "--verify";
constexpr std::int64_t kVerifyDefaultSeconds = 300;
constexpr std::int64_t kVerifyMaxSeconds = 7 * 24 * 3600;

// HOST:PORT, optionally @VERSION: the version text the device list shows,
// which tells an old port-80 device (no version check) from a new one. Without
// it the version is unknown, and the check runs.
upgrade::UpgradeTarget parseTarget(const std::string& text) {
    std::size_t at = text.find('@');
    std::string address = text.substr(0, at);
    std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) throw UsageError("expected HOST:PORT[@VERSION], not '" + text + "'");
    command::DeviceEndpoint endpoint = ParseDevice(address.substr(0, colon), address.substr(colon + 1));
    bool known = at != std::string::npos;
    return {endpoint.host, endpoint.port, "", known ? text.substr(at + 1) : "", known};
}

// --verify or --verify=SECONDS, taken out of args; nothing when absent.
std::optional<std::chrono::seconds> takeVerify(std::vector<std::string>& args) {
    const std::string withValue = std::string(kVerifyOption) + "=";
    std::optional<std::chrono::seconds> verify;
    std::erase_if(args, [&](const std::string& a) {
        if (a == kVerifyOption)
            verify = std::chrono::seconds(kVerifyDefaultSeconds);
        else if (a.starts_with(withValue))
            verify = std::chrono::seconds(ParseNumber(a.substr(withValue.size()), 1, kVerifyMaxSeconds, "--verify SECONDS"));
        else
            return false;
        return true;
    });
    return verify;
}

// One JSON line per status change, a last one per device; the host's post
// calls it from the workers one at a time. When the upgrade is verified, the
// last lines wait for the verification.
class PrintedBoard : public upgrade::UpgradeBoard {
public:
    PrintedBoard(const std::vector<upgrade::UpgradeTarget>& targets, bool verifying)
        : m_targets(targets), m_verifying(verifying), m_last(targets.size()), m_succeeded(targets.size(), false),
          m_endedAt(targets.size()) {}

    void showStatus(int row, const std::string& text) override {
        std::lock_guard lock(m_rowsMutex);
        if (m_interrupted) return;
        m_last[static_cast<std::size_t>(row)] = text;
        print({{"device", device(row)}, {"status", text}});
    }
    void showProgress(int, int) override {}
    void rowEnded(int row, bool succeeded) override {
        std::lock_guard lock(m_rowsMutex);
        if (m_interrupted) return;
        m_succeeded[static_cast<std::size_t>(row)] = succeeded;
        m_endedAt[static_cast<std::size_t>(row)] = Clock::now();
        if (!m_verifying) print(lastLine(row));
    }
    // Ctrl-C or SIGTERM: a last line for every device still in transfer; nothing after it.
    void printInterrupted() {
        std::lock_guard lock(m_rowsMutex);
        m_interrupted = true;
        for (std::size_t r = 0; r < m_targets.size(); ++r) {
            if (m_endedAt[r] != Clock::time_point{}) continue;
            json line = lastLine(static_cast<int>(r));
            line["interrupted"] = true;
            print(line);
        }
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
        return failed() == 0;
    }
    std::size_t failed() const { return static_cast<std::size_t>(std::count(m_succeeded.begin(), m_succeeded.end(), false)); }

    // Searches for every device that succeeded, within timeout of its success,
    // and prints every last line; true when every device verified.
    bool verify(CliHost& host, const platform::DiscoverySettings& discovery, const std::string& appVersion,
                Clock::duration timeout) {
        std::vector<upgrade::VerifyTarget> searched;
        std::vector<std::size_t> rows;
        for (std::size_t r = 0; r < m_targets.size(); ++r) {
            if (!m_succeeded[r]) continue;
            searched.push_back({m_targets[r].ip, m_endedAt[r] + timeout});
            rows.push_back(r);
        }
        std::vector<upgrade::Verification> found = upgrade::VerifyUpgrades(host, discovery, appVersion, searched);
        std::vector<upgrade::Verification> all(m_targets.size());
        for (std::size_t i = 0; i < rows.size(); ++i) all[rows[i]] = found[i];
        bool allVerified = true;
        for (std::size_t r = 0; r < m_targets.size(); ++r) {
            json line = lastLine(static_cast<int>(r));
            line["verified"] = all[r].verified;
            line["version"] = all[r].version;
            print(line);
            allVerified = allVerified && all[r].verified;
        }
        if (!allVerified) std::fprintf(stderr, "devmgr upgrade: %zu of %zu devices not verified\n", unverified(all), all.size());
        return allVerified;
    }

private:
    std::size_t unverified(const std::vector<upgrade::Verification>& all) const {
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& v) { return !v.verified; }));
    }
    json lastLine(int row) const {
        auto r = static_cast<std::size_t>(row);
        return {{"device", device(row)}, {"final", m_last[r]}, {"ok", static_cast<bool>(m_succeeded[r])}};
    }
    std::string device(int row) const {
        const auto& t = m_targets[static_cast<std::size_t>(row)];
        return t.ip + ":" + std::to_string(t.port);
    }
    static void print(const json& line) {
        std::printf("%s\n", line.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
        std::fflush(stdout);
    }

    const std::vector<upgrade::UpgradeTarget>& m_targets;
    const bool m_verifying;
    std::vector<std::string> m_last;
    std::vector<bool> m_succeeded;
    std::vector<Clock::time_point> m_endedAt;  // zero while the device is in transfer
    std::mutex m_rowsMutex;
    bool m_interrupted = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
};

}  // namespace

int RunUpgradeCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host) {
    std::vector<std::string> rest = args;
    std::optional<std::chrono::seconds> verify = takeVerify(rest);
    CommandArgs a(rest);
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
        upgrade::PackageInfo ignored;
        const std::string name = std::filesystem::path(p[0]).filename().string();
        // quoted as JSON: a name may hold the very control characters that got it refused
        if (!upgrade::ParsePackageName(name, kind, ignored))
            std::fprintf(stderr, "devmgr upgrade: %s is not named as a package: expected %s\n",
                         json(p[0]).dump(-1, ' ', false, json::error_handler_t::replace).c_str(),
                         upgrade::PackageNameRule(kind).c_str());
        return kExitFailed;
    }
    const std::string appVersion = package.info.application;
    PrintedBoard board(targets, verify.has_value());
    Interruption::SetLastWords([&board] { board.printInterrupted(); });
    bool allSucceeded = false;
    {
        upgrade::UpgradeRun run(host, board, std::move(package), targets);
        run.start();
        allSucceeded = board.waitAll();
    }
    Interruption::SetLastWords({});
    if (!allSucceeded) std::fprintf(stderr, "devmgr upgrade: %zu of %zu devices failed\n", board.failed(), targets.size());
    if (verify) {
        // a wait of the program: scaled like every other
        auto timeout = std::chrono::duration_cast<Clock::duration>(*verify * options.timingScale);
        allSucceeded = board.verify(host, options.discovery, appVersion, timeout) && allSucceeded;
    }
    return allSucceeded ? kExitOk : kExitFailed;
}

}  // namespace hosts::cli
