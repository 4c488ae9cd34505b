/*
 * Checks how RenderDeviceRow turns a DeviceRecord into a row of 19 text cells indexed by the kCol
 * constants, and how FillDeviceList filters records by attendanceKind and numbers the kept rows
 * from 1. TfStatusText gives the storage-card text from both the attendance kind and the status
 * value; the cases expect composite texts for kind 0 and fixed ones for kinds 1 to 3. Device names
 * are decoded as GBK when httpPort is kTcpProtocolPort and as UTF-8 otherwise. Every cell must
 * come out as valid UTF-8 whatever bytes the record holds.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "discovery/DeviceRow.h"
#include "platform/Text.h"

namespace {

using namespace discovery;

TEST(DeviceRow, TfStatusTexts) {
    struct Case {
        int kind, tf;
        const char* text;
    } cases[] = {
        {0, 5, "未插入已绑定"}, {0, 2, "已插入未绑定"}, {0, 8, "未挂载未绑定存在脏数据"}, {0, 0, "不支持该功能"},
        {0, -1, "未挂载未绑定"}, {0, 1, "未插入未绑定"}, {0, 15, "已插入已绑定存在脏数据"}, {1, 0, "未知"},
        {2, 1, "正常"},         {3, 5, "不正常"},
    };
    // Streaming kind and status names the failing case.
    for (const auto& c : cases) EXPECT_EQ(TfStatusText(c.kind, c.tf), c.text) << c.kind << "/" << c.tf;
}

TEST(DeviceRow, CellsOfAFullRecord) {
    DeviceRecord r;
    SetFieldText(r.mac, "00A1B2C3D4E5");
    SetFieldText(r.ipAddress, "192.168.1.20");
    SetFieldText(r.deviceNumber, "DN1");
    SetFieldText(r.registerAccount, "acct");
    SetFieldText(r.attendanceNumber, "AT1");
    SetFieldText(r.deviceName, "门口");
    SetFieldText(r.productModel, "PM");
    r.httpPort = 80;
    r.webPort = 8080;
    r.deviceType = 3;
    r.videoChannels = 4;
    r.rs485Status = 1;
    r.serverLinkStatus = 7;
    r.attendanceKind = 2;
    // The row number cell comes from the second argument, here 5, not from the record.
    DeviceRow row = RenderDeviceRow(r, 5);
    // Attendance kind 2 shows the photo-IPC text, and text fields left unset render as empty
    // cells.
    DeviceRow expected = {"5",   "是(拍照IPC)", "门口", "DN1", "AT1", "acct", "未连接", "已连接", "未知", "192.168.1.20",
                          "",    "",            "00A1B2C3D4E5", "8080", "3", "4", "", "80", "PM"};
    EXPECT_EQ(row, expected);

    r.attendanceKind = 1;
    row = RenderDeviceRow(r, 1);
    EXPECT_EQ(row[kColAttendanceKind], "是(考勤机)");
    // With attendance kind 1 the attendance number cell is blank even though the record holds one.
    EXPECT_EQ(row[kColAttendanceNumber], "");  // only photo IPCs show it
    r.attendanceKind = 0;
    EXPECT_EQ(RenderDeviceRow(r, 1)[kColAttendanceKind], "否");
}

TEST(DeviceRow, NameIsGbkOnTheTcpProtocolPortAndUtf8Elsewhere) {
    DeviceRecord r;
    // These GBK bytes only render as the right characters on this port; on port 80 the same field
    // is taken as UTF-8.
    r.httpPort = kTcpProtocolPort;
    SetFieldText(r.deviceName, platform::utf8ToGbk("考勤机"));
    EXPECT_EQ(RenderDeviceRow(r, 1)[kColName], "考勤机");
    r.httpPort = 80;
    SetFieldText(r.deviceName, "考勤机");
    EXPECT_EQ(RenderDeviceRow(r, 1)[kColName], "考勤机");
}

TEST(DeviceRow, EveryCellIsUtf8WhateverTheDeviceSent) {
    DeviceRecord r;
    // 102 bytes of 0xFF fill the whole deviceName field, which the last test shows is 102 bytes,
    // leaving no terminator.
    std::string junk(102, '\xFF');
    SetFieldText(r.deviceName, junk);
    SetFieldText(r.deviceNumber, "\x80\x81\x82");
    SetFieldText(r.version, std::string(24, '\xE4'));
    // Both decoding paths, GBK and UTF-8, must turn the invalid bytes into valid UTF-8.
    for (int port : {80, kTcpProtocolPort}) {
        r.httpPort = port;
        for (const auto& cell : RenderDeviceRow(r, 1)) EXPECT_TRUE(platform::isValidUtf8(cell)) << port;
    }
}

TEST(DeviceRow, FilterAndRowNumbers) {
    std::vector<DeviceRecord> records(6);
    // Kinds 0 to 4 and -1, so each filter sees known, unknown and negative values.
    int kinds[] = {0, 1, 2, 3, 4, -1};
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].attendanceKind = kinds[i];
        SetFieldText(records[i].mac, "M" + std::to_string(i));
    }
    struct Case {
        int filter;
        std::vector<std::string> macs;
    } cases[] = {
        {kFilterAll, {"M0", "M1", "M2", "M3", "M4", "M5"}},
        {kFilterAttendance, {"M1", "M2", "M3", "M4", "M5"}},
        {kFilterMonitoring, {"M0", "M4", "M5"}},
        {7, {"M0", "M1", "M2", "M3", "M4", "M5"}},
    };
    // Per the cases, the attendance filter drops kind 0, the monitoring filter keeps 0, 4 and -1,
    // and the unknown filter 7 keeps everything as kFilterAll does; row numbers count only the
    // kept rows.
    for (const auto& c : cases) {
        auto rows = FillDeviceList(records, c.filter);
        ASSERT_EQ(rows.size(), c.macs.size()) << c.filter;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][kColRowNumber], std::to_string(i + 1));
            EXPECT_EQ(rows[i][kColMac], c.macs[i]);
        }
    }
}

TEST(DeviceRow, AUtf8NameCutByItsFieldKeepsItsWholeCharacters) {
    std::string whole = "a";
    // "a" plus 33 three-byte characters is 100 bytes, and the first 2 bytes of one more make 102,
    // a full field ending in a cut character.
    for (int i = 0; i < 33; ++i) whole += "中";  // 100 bytes
    std::string filled = whole + std::string("中").substr(0, 2);
    ASSERT_EQ(filled.size(), sizeof(DeviceRecord::deviceName));
    DeviceRecord r;
    std::memcpy(r.deviceName, filled.data(), filled.size());
    r.httpPort = 80;
    // Column 2 is the name; the incomplete trailing sequence must be dropped, leaving the 100
    // whole bytes.
    EXPECT_EQ(RenderDeviceRow(r, 1)[2], whole);
}

}  // namespace
