/*
 * Sends a named command with KEY=VALUE parameters to one device or to every listed device, and
 * returns each reply map as one JSON object.
 */
#include "hosts/cli/SendCommand.h"

#include "command/HttpCommand.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/FleetRun.h"

namespace hosts::cli {
namespace {

FleetRun::Outcome send(command::DeviceEndpoint endpoint, const std::string& name, command::CommandParams params) {
    FleetRun::Outcome outcome;
    command::CommandParams reply;
    outcome.ok = command::ExchangeCommand(endpoint, params, reply, name);
    // On failure the error stays empty, so the messages the transports showed explain it.
    if (outcome.ok) outcome.reply = ParamsJson(reply);
    return outcome;
}

}  // namespace

int RunSendCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    auto fleet = FleetRun::take(a);
    // The minimum is NAME with --targets, or HOST PORT NAME without it. SIZE_MAX leaves the number
    // of parameters unbounded.
    const auto& p = a.positional(fleet ? 1 : 3, SIZE_MAX);
    const std::size_t at = fleet ? 0 : 2;  // NAME
    std::optional<command::DeviceEndpoint> endpoint;
    if (!fleet) endpoint = ParseDevice(p[0], p[1]);
    const std::string name = p[at];
    if (name.empty()) throw UsageError("NAME must not be empty");
    // Parameters start after NAME: at index 3 for one device, or index 1 with --targets.
    const command::CommandParams params = ParseParams(p, at + 1);
    if (fleet)
        return fleet->run("send", [&](const FleetTarget& t) { return send({t.host, t.portNumber}, name, params); });
    return FleetRun::printOne("send", send(*endpoint, name, params));
}

}  // namespace hosts::cli
