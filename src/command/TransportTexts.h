#pragma once
// The fixed texts the transports show. They have one language only, as the
// devices' installers know them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace command::texts {

// TcpExchange
inline constexpr const char* kConnectFail = "Connect Server Fail";
inline constexpr const char* kSendFail = "Send Fail";
inline constexpr const char* kSelectFail = "select Fail！";
inline constexpr const char* kReplyTimeout = "Recv Data Timeout！";
inline constexpr const char* kReadFail = "Read Data Fail";
inline constexpr const char* kNotSupported = "版本不支持";
inline constexpr const char* kBadXml = "xml data is Err";

// TcpExport
inline constexpr const char* kExportConnectFail = "Connect Server Fail，Export Fail";
inline constexpr const char* kExportSendFail = "Send Data Fail，Export Fail";
inline constexpr const char* kExportRecvErr = "Recv Data Err，Export Fail";
inline constexpr const char* kExportTypeErr = "Recv Cmd Type Err，Export Fail";
inline constexpr const char* kExportOtherClient = "Other User is Exporting, Please waiting...";
inline constexpr const char* kExportCannotStart = "Begain Export Fail";
inline constexpr const char* kExportTooLarge = "The File Export is Err";
inline constexpr const char* kExportCreateFail = "创建文件失败!";
inline constexpr const char* kExportTimeout = "Recv Data Timeout，Export Fail";

// HTTP log download: a body past the cap of the log's export
inline std::string LogTooLargeText(std::uint64_t sizeMax) {
    return "The device's log is larger than " + std::to_string(sizeMax >> 20) +
           " MiB: the download was stopped and nothing was saved";
}

// HTTP: a status other than 200
inline std::string HttpStatusText(long status) {
    char text[64];
    std::snprintf(text, sizeof text, "POST出错，错误码：%d", static_cast<int>(status));
    return text;
}

// HTTP uploads: what they catch
inline constexpr const char* kUploadClientFailFormat = "InternetException occur!\r\n%s";
inline constexpr const char* kUploadFileFailFormat = "FileException occur!\r\n%d";
inline constexpr const char* kUploadOtherFailFormat = "Unknow Exception occur!\r\n%d";
inline constexpr std::size_t kUploadClientTextMax = 24;

// Log download: the device's own error texts and what the user is told
inline constexpr const char* kDeviceNoLogFile = "HttpDownLoadFile failed, LOG/qenIPC.log fopen failed";
inline constexpr const char* kDeviceNoTarGzip = "Device Donot support tar gzip";
inline constexpr const char* kNoLogFile = "不存在log文件，下载失败";
inline constexpr const char* kNoTarGzip = "该设备不支持tar或gzip指令，无法上传日志";

}  // namespace command::texts
