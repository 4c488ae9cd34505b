/*
 * Sends one numbered command with KEY=VALUE parameters over TCP, either to one device given as
 * HOST PORT or, when FleetRun takes fleet options, to every target, and prints each reply map as
 * JSON.
 */
#include "hosts/cli/TcpCommand.h"

#include <limits>

#include "command/TcpExchange.h"
#include "hosts/cli/CommandArgs.h"
#include "hosts/cli/FleetRun.h"

namespace hosts::cli {
namespace {

FleetRun::Outcome exchange(const command::DeviceEndpoint& endpoint, std::int32_t code, command::CommandParams params) {
    FleetRun::Outcome outcome;
    command::CommandParams reply;
    outcome.ok = command::TcpExchange(endpoint.tcp, params, reply, code);
    if (outcome.ok) outcome.reply = ParamsJson(reply);
    return outcome;
}

}  // namespace

int RunTcpCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    auto fleet = FleetRun::take(a);
    // With a fleet only CODE is required; alone, HOST PORT CODE are required, and any further
    // words become parameters.
    const auto& p = a.positional(fleet ? 1 : 3, SIZE_MAX);
    const std::size_t at = fleet ? 0 : 2;  // CODE
    std::optional<command::DeviceEndpoint> endpoint;
    if (!fleet) endpoint = ParseDevice(p[0], p[1]);
    const auto code = static_cast<std::int32_t>(ParseNumber(p[at], std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max(), "CODE"));
    const command::CommandParams params = ParseParams(p, at + 1);
    if (fleet)
        return fleet->run("tcp", [&](const FleetTarget& t) { return exchange({t.host, t.portNumber}, code, params); });
    return FleetRun::printOne("tcp", exchange(*endpoint, code, params));
}

}  // namespace hosts::cli
