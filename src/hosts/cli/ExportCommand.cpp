/*
 * Parses the export options and positionals, checks the kind against the three export kinds the
 * TCP layer defines, then runs one TcpExport into OUT while the host draws transfer progress for
 * that file. The host's transfer display is closed after every export, and only a success prints
 * the saved line.
 */
#include "hosts/cli/ExportCommand.h"

#include <cstdio>

#include "command/TcpExport.h"
#include "command/TcpFrames.h"
#include "hosts/cli/CliMain.h"
#include "hosts/cli/CommandArgs.h"

namespace hosts::cli {

int RunExportCommand(const std::vector<std::string>& args, const platform::CommonOptions&, CliHost& host) {
    CommandArgs a(args);
    std::string kindText = a.takeValue("--kind");
    if (kindText.empty()) throw UsageError("--kind N is required");
    // The range 0..255 given to ParseNumber matches the byte the cast produces, so the value is
    // not cut before the kind check.
    auto kind = static_cast<std::uint8_t>(ParseNumber(kindText, 0, 255, "--kind"));
    if (kind != command::tcp::kExportLog && kind != command::tcp::kExportPersonnel &&
        kind != command::tcp::kExportAttendance)
        throw UsageError("--kind must be 2 (log), 4 (personnel) or 5 (attendance)");
    const auto& p = a.positional(3, 3);
    command::DeviceEndpoint endpoint = ParseDevice(p[0], p[1]);
    // Every failure has shown its message already.
    const std::string& out = p[2];
    auto progress = [&host, &out](std::uint64_t done, std::uint64_t total) { host.showTransfer(out, done, total); };
    bool exported = command::TcpExport(endpoint.tcp, out, kind, progress);
    // This runs before the result is checked, so a failed export also closes the progress display.
    host.endTransfer();
    if (!exported) return kExitFailed;
    std::printf("saved %s\n", out.c_str());
    return kExitOk;
}

}  // namespace hosts::cli
