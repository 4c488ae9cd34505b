#pragma once
// Upload of a file over TCP: a command announcing it (code 5012), then, on a
// connection of its own, the file in numbered 64 KiB packets, each waiting for
// its acknowledgement (stop-and-wait).
#include <string>

#include "command/DeviceEndpoint.h"
#include "command/TransferProgress.h"

namespace command {

enum UploadResult {
    kUploadOk = 0,
    kUploadNoConnection = 1,
    kUploadCannotOpen = 2,     // data transfer: the file cannot be opened
    kUploadBadFile = 3,        // announcement: the file cannot be opened or is empty
    kUploadSendFailed = 4,
    kUploadReceiveFailed = 5,
    kUploadRejected = 6,       // the device's result is not "10000"
    kUploadNotAcknowledged = 7,
};

// Announces the file: updatetype ("0" kernel, "1" application), filesize and
// totalpacket. Returns 0, 1, 3, 4, 5 or 6.
int TcpUploadAnnounce(const TcpEndpoint& endpoint, const std::string& path, const std::string& updateType);

// Sends the file's packets. Returns 0, 1, 2, 4, 5 or 7. Progress counts
// acknowledged bytes.
int TcpUploadData(const TcpEndpoint& endpoint, const std::string& path, const TransferProgress& progress = {});

// The status text of an upload result code ("" for success).
const char* UploadResultText(int code);

}  // namespace command
