#include "hosts/cli/TcpCommand.h"

#include <limits>

#include "command/TcpExchange.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"

namespace hosts::cli {

int RunTcpCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    const auto& p = a.positional(3, SIZE_MAX);
    command::DeviceEndpoint endpoint = ParseDevice(p[0], p[1]);
    auto code = static_cast<std::int32_t>(ParseNumber(p[2], std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max(), "CODE"));
    command::CommandParams params = ParseParams(p, 3), reply;
    if (!command::TcpExchange(endpoint.tcp, params, reply, code)) return kExitFailed;
    PrintParams(reply);
    return kExitOk;
}

}  // namespace hosts::cli
