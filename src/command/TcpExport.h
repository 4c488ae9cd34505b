#pragma once
// Export (download) of a file from a device over TCP: a start request, the
// device's start reply, then data packets each answered with an acknowledgement.
#include <cstdint>
#include <string>

#include "command/DeviceEndpoint.h"
#include "command/TransferProgress.h"
#include "platform/ReplacingFile.h"

namespace command {

// Receives the file of the export kind (2 log, 4 personnel, 5 attendance) into
// path. True when the whole file arrived: every announced byte, in packets
// numbered up to the announced count. Every failure shows its message and
// leaves no file at path (an earlier file there stays as it was).
// progress, when given, hears the bytes received so far and the size announced.
// A file that cannot be written shows kExportCreateFail with the path and the reason.
bool TcpExport(const TcpEndpoint& endpoint, const std::string& path, std::uint8_t kind,
               const TransferProgress& progress = {},
               platform::OutputPath pathKind = platform::OutputPath::UserChosen);

}  // namespace command
