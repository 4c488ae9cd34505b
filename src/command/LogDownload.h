#pragma once
// The device's log archive into a local file: by GET over HTTP, or by the
// TCP export on a port-60005 device.
#include <cstdint>
#include <string>

#include "command/DeviceEndpoint.h"

namespace command {

inline constexpr const char* kLogDownloadPath = "/goform/httpDownLoadFile";
// Sent exactly so: the tabs and blanks are where the header's text was joined.
inline constexpr const char* kLogAcceptHeader =
    "Accept: audio/x-aiff, audio/basic, audio/midi,\t\t\t\t\t\t   audio/mpeg, audio/wav, image/jpeg, image/gif, "
    "image/jpg, image/png,\t\t\t\t\t\t   image/mng, image/bmp, text/plain, text/html, text/htm";

// True when the log arrived without a device error text. A status other than
// 200 and the device's error texts show a message and leave no file. Client
// failures are thrown as TransportError, a file that cannot be written as
// FileError.
bool DownloadDeviceLog(const DeviceEndpoint& endpoint, const std::string& path, std::uint8_t kind);

}  // namespace command
