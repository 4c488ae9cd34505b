/*
 * Downloads the log archive of the device at HOST PORT into OUT, asking DownloadDeviceLog for the
 * log export kind. The saved path is printed only on success.
 */
#include "hosts/cli/LogCommand.h"

#include <cstdio>

#include "command/LogDownload.h"
#include "command/TcpFrames.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"

namespace hosts::cli {

int RunLogCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost&) {
    CommandArgs a(args);
    // Exactly three positionals: HOST, PORT and OUT.
    const auto& p = a.positional(3, 3);
    command::DeviceEndpoint endpoint = ParseDevice(p[0], p[1]);
    // Every failure has shown its message already.
    if (!command::DownloadDeviceLog(endpoint, p[2], command::tcp::kExportLog)) return kExitFailed;
    std::printf("saved %s\n", p[2].c_str());
    return kExitOk;
}

}  // namespace hosts::cli
