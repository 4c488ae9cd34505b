#pragma once
// How a device record becomes one row of the device list.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/DeviceRecord.h"

namespace discovery {

inline constexpr int kDeviceColumns = 19;
using DeviceRow = std::array<std::string, kDeviceColumns>;

// Columns the device actions read back out of a row.
enum DeviceColumn {
    kColRowNumber = 0,
    kColAttendanceKind = 1,
    kColName = 2,
    kColDeviceNumber = 3,
    kColAttendanceNumber = 4,
    kColRegisterAccount = 5,
    kColServerLink = 6,
    kColRs485 = 7,
    kColTfStatus = 8,
    kColIpAddress = 9,
    kColSubnetMask = 10,
    kColGateway = 11,
    kColMac = 12,
    kColWebPort = 13,
    kColDeviceType = 14,
    kColVideoChannels = 15,
    kColVersion = 16,
    kColHttpPort = 17,
    kColProductModel = 18,
};

enum ListFilter { kFilterAll = 0, kFilterAttendance = 1, kFilterMonitoring = 2 };

// The 19 cell texts of the record's row, all UTF-8; rowNumber is column 0.
DeviceRow RenderDeviceRow(const DeviceRecord& record, int rowNumber);

bool PassesListFilter(const DeviceRecord& record, int filter);
// True when the filter passes every record whatever it holds.
bool FilterPassesAll(int filter);

// The rows of every record that passes the filter, numbered 1, 2, 3 ... as shown.
template <typename Records>
std::vector<DeviceRow> FillDeviceList(const Records& records, int filter) {
    std::vector<DeviceRow> rows;
    for (const DeviceRecord& r : records)
        if (PassesListFilter(r, filter)) rows.push_back(RenderDeviceRow(r, static_cast<int>(rows.size()) + 1));
    return rows;
}

// The TF card text of column 8: its parts, one after the other.
std::string TfStatusText(std::int32_t attendanceKind, std::int32_t tfStatus);
std::vector<std::string_view> TfStatusParts(std::int32_t attendanceKind, std::int32_t tfStatus);

}  // namespace discovery
