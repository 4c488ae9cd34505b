#pragma once
// A device command over many devices: `--targets FILE` in place of HOST PORT,
// at most `--jobs N` devices at once, one JSON line per device as it ends
// ({"host","port","ok":true,"reply":{...}} or "ok":false with "error"), and
// exit status 0 only when every device succeeded. Each device keeps the
// transports' own deadlines; a bounded pool of threads serves them all, so a
// thousand devices need no thousand threads.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/TargetsFile.h"

namespace hosts::cli {

class FleetRun {
public:
    static constexpr int kDefaultJobs = 32;
    static constexpr int kMaxJobs = 1024;

    // What one device's job ends with. A failure without an error of its own is
    // told by the messages the transports showed meanwhile.
    struct Outcome {
        bool ok = false;
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        std::string error;
    };
    using Job = std::function<Outcome(const FleetTarget& target)>;

    // Takes --targets FILE and --jobs N out of args; nothing without --targets
    // (then --jobs is refused). portOptional: targets may name a host alone.
    static std::optional<FleetRun> take(CommandArgs& args, bool portOptional = false);

    // Runs job for every target and returns the exit status. command names the
    // command in the closing line on standard error when devices failed.
    int run(const std::string& command, const Job& job) const;

    // The same command on one device (HOST PORT): the reply as one JSON object
    // line, or the error on standard error; returns the exit status.
    static int printOne(const std::string& command, const Outcome& outcome);

private:
    FleetRun(std::string targets, int jobs, bool portOptional)
        : m_targets(std::move(targets)), m_jobs(jobs), m_portOptional(portOptional) {}

    std::string m_targets;
    int m_jobs;
    bool m_portOptional;
};

}  // namespace hosts::cli
