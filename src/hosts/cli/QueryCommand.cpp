/*
 * Runs a named query on one device or, with --targets, on every listed device. Both paths share
 * query, which turns the reply map into JSON. When the device answers with an HTTP status and the
 * query fails, query turns that into an error naming the host, the port and the status.
 */
#include "hosts/cli/QueryCommand.h"

#include "command/HttpCommand.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/FleetRun.h"

namespace hosts::cli {
namespace {

FleetRun::Outcome query(command::DeviceEndpoint endpoint, const std::string& name) {
    FleetRun::Outcome outcome;
    command::CommandParams reply;
    long status = 0;
    // status stays 0 unless the call sets it.
    outcome.ok = command::QueryCommand(endpoint, reply, name, nullptr, &status);
    if (outcome.ok)
        outcome.reply = ParamsJson(reply);
    else if (status != 0)  // the TCP transport has shown its own message
        outcome.error = endpoint.host + ":" + std::to_string(endpoint.port) + " answered " + name + " with HTTP status " +
                        std::to_string(status);
    return outcome;
}

}  // namespace

int RunQueryCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    auto fleet = FleetRun::take(a);
    // With --targets only NAME remains, and otherwise HOST PORT NAME, so p.back() is NAME in both
    // forms.
    const auto& p = a.positional(fleet ? 1 : 3, fleet ? 1 : 3);
    std::optional<command::DeviceEndpoint> endpoint;
    if (!fleet) endpoint = ParseDevice(p[0], p[1]);
    const std::string name = p.back();
    if (name.empty()) throw UsageError("NAME must not be empty");
    if (fleet) return fleet->run("query", [&](const FleetTarget& t) { return query({t.host, t.portNumber}, name); });
    return FleetRun::printOne("query", query(*endpoint, name));
}

}  // namespace hosts::cli
