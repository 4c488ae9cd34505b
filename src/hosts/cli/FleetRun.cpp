/*
 * Runs one job per target on a bounded pool of threads and prints one JSON line per device. take
 * pulls the options. run reads the targets file, reports each target that has a problem as a
 * failure at once, then lets workers claim the other targets through a shared atomic index.
 * LinePrinter serializes the output and counts the failures, and that count decides the exit
 * status. runOne turns exceptions and unexplained failures into an error text, and printOne is the
 * single-device path.
 */
#include "hosts/cli/FleetRun.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "hosts/cli/CliMain.h"
#include "platform/ui/CapturedMessages.h"

namespace hosts::cli {
namespace {

using nlohmann::ordered_json;

// Lines of many workers, each whole and at once.
class LinePrinter {
public:
    // The JSON is built outside the lock. Only printing and the failure count share the mutex, so
    // lines of concurrent workers never mix.
    void print(const FleetTarget& target, const FleetRun::Outcome& outcome) {
        ordered_json line;
        line["host"] = target.host;
        // A numeric port wins over the port text, and a target naming a host alone gets null.
        if (target.portNumber != 0)
            line["port"] = target.portNumber;
        else if (!target.port.empty())
            line["port"] = target.port;
        else
            line["port"] = nullptr;
        line["ok"] = outcome.ok;
        if (outcome.ok)
            line["reply"] = outcome.reply;
        else
            line["error"] = outcome.error;
        // With the replace handler, invalid UTF-8 in a device's reply is substituted instead of
        // making dump throw.
        std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        std::lock_guard lock(m_mutex);
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        if (!outcome.ok) ++m_failed;
    }
    // Read after all workers have joined, so no lock is needed.
    std::size_t failed() const { return m_failed; }

private:
    std::mutex m_mutex;
    std::size_t m_failed = 0;
};

FleetRun::Outcome runOne(const FleetRun::Job& job, const FleetTarget& target) {
    FleetRun::Outcome outcome;
    platform::ui::CapturedMessages shown;
    try {
        // The error is built from the messages gathered in shown while the job ran, followed by
        // the job's own error, as in "A; B".
        outcome = job(target);
    } catch (const std::exception& e) {
        // A throwing job resets the outcome, so any partial reply is dropped and ok is false.
        outcome = {};
        outcome.error = e.what();
    }
    if (!outcome.ok) {
        std::string said = shown.joined();
        if (!outcome.error.empty()) said += (said.empty() ? "" : "; ") + outcome.error;
        outcome.error = said.empty() ? "failed without a reason" : said;
    }
    return outcome;
}

}  // namespace

std::optional<FleetRun> FleetRun::take(CommandArgs& args, bool portOptional) {
    std::string targets = args.takeValue("--targets");
    std::string jobsText = args.takeValue("--jobs");
    if (targets.empty()) {
        if (!jobsText.empty()) throw UsageError("--jobs needs --targets");
        return std::nullopt;
    }
    int jobs = jobsText.empty() ? kDefaultJobs : static_cast<int>(ParseNumber(jobsText, 1, kMaxJobs, "--jobs"));
    return FleetRun(std::move(targets), jobs, portOptional);
}

int FleetRun::run(const std::string& command, const Job& job) const {
    const std::vector<FleetTarget> targets = TargetsFile::read(m_targets, m_portOptional);
    if (targets.empty()) {
        std::fprintf(stderr, "devmgr %s: no targets in %s\n", command.c_str(),
                     m_targets == "-" ? "standard input" : m_targets.c_str());
        return kExitFailed;
    }
    LinePrinter printer;
    std::vector<const FleetTarget*> devices;
    // Targets with a problem are printed before any worker starts, and they count as failures.
    for (const FleetTarget& t : targets) {
        if (t.problem.empty())
            devices.push_back(&t);
        else
            printer.print(t, {false, {}, t.problem});
    }

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each worker claims an index with next++, so each device is served exactly once, however
        // many workers start.
        for (std::size_t i; (i = next++) < devices.size();) printer.print(*devices[i], runOne(job, *devices[i]));
    };
    std::vector<std::thread> workers;
    // No more threads start than there are devices: 3 devices with --jobs 32 start 3 threads.
    const std::size_t wanted = std::min(devices.size(), static_cast<std::size_t>(m_jobs));
    for (std::size_t w = 0; w < wanted; ++w) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& e) {
            // fewer workers serve the same devices; with none, this thread does
            std::fprintf(stderr, "devmgr %s: %zu of %zu workers started (%s)\n", command.c_str(), workers.size(),
                         wanted, e.what());
            break;
        }
    }
    if (workers.empty()) work();
    // Waiting for every worker ensures all lines are printed and the failure count is final.
    for (auto& w : workers) w.join();

    if (printer.failed() == 0) return kExitOk;
    // The count includes problem targets and is given out of every target read.
    std::fprintf(stderr, "devmgr %s: %zu of %zu devices failed\n", command.c_str(), printer.failed(), targets.size());
    return kExitFailed;
}

// Messages the transports showed are not repeated, so a failure with an empty error prints nothing
// more.
int FleetRun::printOne(const std::string& command, const Outcome& outcome) {
    if (!outcome.ok) {
        // the transports' own messages have been shown already
        if (!outcome.error.empty()) std::fprintf(stderr, "devmgr %s: %s\n", command.c_str(), outcome.error.c_str());
        return kExitFailed;
    }
    std::printf("%s\n", outcome.reply.dump(-1, ' ', false, ordered_json::error_handler_t::replace).c_str());
    return kExitOk;
}

}  // namespace hosts::cli
