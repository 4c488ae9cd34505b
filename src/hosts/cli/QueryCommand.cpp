#include "hosts/cli/QueryCommand.h"

#include "command/HttpCommand.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"

namespace hosts::cli {

int RunQueryCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    const auto& p = a.positional(3, 3);
    command::DeviceEndpoint endpoint = ParseDevice(p[0], p[1]);
    if (p[2].empty()) throw UsageError("NAME must not be empty");
    command::CommandParams reply;
    if (!command::QueryCommand(endpoint, reply, p[2])) return kExitFailed;
    PrintParams(reply);
    return kExitOk;
}

}  // namespace hosts::cli
