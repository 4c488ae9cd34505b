/*
 * Turns a DeviceRecord into the 19 UTF-8 cell texts of one list row and decides which records a
 * list filter shows. Status codes map to fixed labels. Text fields are cut at their first zero by
 * FieldText and converted to UTF-8. The device name is converted from GBK when httpPort equals
 * kTcpProtocolPort. FillDeviceList in the header calls PassesListFilter and RenderDeviceRow for
 * each record.
 */
#include "discovery/DeviceRow.h"

#include "platform/Text.h"

namespace discovery {
namespace {

std::string linkStatusText(std::int32_t status) {
    // Only 0 and 1 have their own labels. Every other value, negatives included, gets the third
    // label.
    switch (status) {
        case 0: return "未知";
        case 1: return "已连接";
        default: return "未连接";
    }
}

std::string attendanceKindText(std::int32_t kind) {
    // Kind 0 and kind 1 have their own labels. Every other kind gets the third one.
    switch (kind) {
        case 0: return "否";
        case 1: return "是(考勤机)";
        default: return "是(拍照IPC)";
    }
}

// Names of TCP-protocol devices arrive in GBK, all others in UTF-8.
std::string deviceNameText(const DeviceRecord& r) {
    std::string_view name = FieldText(r.deviceName);
    // The encoding depends only on the http port, not on the device type.
    return r.httpPort == kTcpProtocolPort ? platform::gbkToUtf8(name) : platform::deviceTextToUtf8(name);
}

std::string versionText(const DeviceRecord& r) {
    std::string v = platform::deviceTextToUtf8(FieldText(r.version));
    std::string_view prefix = FieldText(r.versionPrefix);
    // An empty prefix leaves the version alone. Otherwise the result is the prefix, an underscore
    // and the version: prefix "P" and version "2.1" give "P_2.1".
    return prefix.empty() ? v : platform::deviceTextToUtf8(prefix) + "_" + v;
}

template <std::size_t N>
std::string text(const char (&field)[N]) {
    return platform::deviceTextToUtf8(FieldText(field));
}

}  // namespace

// For a non-zero kind, t is a plain three-way status. For kind 0, t is either one of two special
// values or a bit set. Bit 2 is tested before bit 1, so t=3 gives the same first part as t=2. For
// example, t=6 gives two parts, the bit 2 part and the bound part, while t=9 gives the bit 1 part,
// the unbound part and the bit 8 part.
std::vector<std::string_view> TfStatusParts(std::int32_t kind, std::int32_t t) {
    if (kind != 0) {
        switch (t) {
            case 0: return {"未知"};
            case 1: return {"正常"};
            default: return {"不正常"};
        }
    }
    if (t == -1) return {"未挂载未绑定"};
    if (t == 0) return {"不支持该功能"};
    std::vector<std::string_view> parts;
    if (t & 2)
        parts.push_back("已插入");
    else if (t & 1)
        parts.push_back("未插入");
    else
        parts.push_back("未挂载");
    parts.push_back((t & 4) ? "已绑定" : "未绑定");
    if (t & 8) parts.push_back("存在脏数据");
    return parts;
}

std::string TfStatusText(std::int32_t kind, std::int32_t t) {
    std::string text;
    // The parts are joined with no separator between them.
    for (std::string_view part : TfStatusParts(kind, t)) text += part;
    return text;
}

DeviceRow RenderDeviceRow(const DeviceRecord& r, int rowNumber) {
    DeviceRow row;
    row[kColRowNumber] = std::to_string(rowNumber);
    row[kColAttendanceKind] = attendanceKindText(r.attendanceKind);
    row[kColName] = deviceNameText(r);
    row[kColDeviceNumber] = text(r.deviceNumber);
    // The attendance number is shown only for kind 2. Other kinds get an empty cell.
    row[kColAttendanceNumber] = r.attendanceKind == 2 ? text(r.attendanceNumber) : "";
    row[kColRegisterAccount] = text(r.registerAccount);
    row[kColServerLink] = linkStatusText(r.serverLinkStatus);
    row[kColRs485] = linkStatusText(r.rs485Status);
    row[kColTfStatus] = TfStatusText(r.attendanceKind, r.tfStatus);
    row[kColIpAddress] = text(r.ipAddress);
    row[kColSubnetMask] = text(r.subnetMask);
    row[kColGateway] = text(r.gateway);
    row[kColMac] = text(r.mac);
    row[kColWebPort] = std::to_string(r.webPort);
    // A device type of 0 is shown as 1.
    row[kColDeviceType] = std::to_string(r.deviceType == 0 ? 1 : r.deviceType);
    row[kColVideoChannels] = std::to_string(r.videoChannels);
    row[kColVersion] = versionText(r);
    row[kColHttpPort] = std::to_string(r.httpPort);
    row[kColProductModel] = text(r.productModel);
    return row;
}

// Any value other than the two named filters passes everything, matching the default branch of
// PassesListFilter.
bool FilterPassesAll(int filter) { return filter != kFilterAttendance && filter != kFilterMonitoring; }

bool PassesListFilter(const DeviceRecord& r, int filter) {
    switch (filter) {
        case kFilterAttendance: return r.attendanceKind != 0;
        // A kind above 3 or below 0 passes both this filter and the attendance filter.
        case kFilterMonitoring: return r.attendanceKind < 1 || r.attendanceKind > 3;
        default: return true;
    }
}

}  // namespace discovery
