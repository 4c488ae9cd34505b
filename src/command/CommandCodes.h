#pragma once
// The numeric codes of the TCP protocol. The twelve with a name are how the
// named commands reach a port-60005 device; the rest are used by their dialogs
// directly. No code from 5013 to 5018 or from 5028 to 5034 is ever sent.
#include <cstdint>
#include <string_view>

namespace command {

enum CommandCode : std::int32_t {
    kCodeGetNetParam = 5000,
    kCodeSetNetParam = 5001,
    kCodeSetDeviceName = 5002,
    kCodeCheckPassword = 5003,
    kCodeModifyPassword = 5004,
    kCodeSetDeviceNumber = 5005,
    kCodeSetProductModel = 5006,
    kCodeSetRebootParam = 5007,
    kCodeGetRebootParam = 5008,
    kCodeGetKernelStatus = 5009,
    kCodeRestart = 5010,
    kCodeCheckAllVersion = 5011,
    kCodeUploadAnnounce = 5012,
    kCodeSetAttendanceServer = 5019,
    kCodeGetAttendanceServer = 5020,
    kCodeSetDoorParams = 5021,
    kCodeGetDoorParams = 5022,
    kCodeFileTimeStamps = 5023,
    kCodeGetSerialType = 5024,
    kCodeSetSerialType = 5025,
    kCodeSetNtpServers = 5026,
    kCodeGetNtpServers = 5027,
    kCodeSetAttendancePeriods = 5035,
    kCodeGetAttendancePeriods = 5036,
    kCodeGetPhotoServer = 5037,
    kCodeSetPhotoServer = 5038,
    kCodePhotoBinding = 5039,
    kCodeClassSpeakers = 5040,
    kCodeGateChannels = 5041,
    kCodeGateSignInBinding = 5042,
    kCodeLongDistanceCard = 5043,
};

// The code of a named command by exact, case-sensitive name; 0 when it has none.
std::int32_t CommandCodeOf(std::string_view name);

// The name of a code that has one; "" otherwise.
std::string_view CommandNameOf(std::int32_t code);

}  // namespace command
