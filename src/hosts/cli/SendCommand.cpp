#include "hosts/cli/SendCommand.h"

#include "command/HttpCommand.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"

namespace hosts::cli {

int RunSendCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    const auto& p = a.positional(3, SIZE_MAX);
    command::DeviceEndpoint endpoint = ParseDevice(p[0], p[1]);
    if (p[2].empty()) throw UsageError("NAME must not be empty");
    command::CommandParams params = ParseParams(p, 3), reply;
    if (!command::ExchangeCommand(endpoint, params, reply, p[2])) return kExitFailed;
    PrintParams(reply);
    return kExitOk;
}

}  // namespace hosts::cli
