/*
 * Checks DeviceRecord's fixed binary layout against bytes written by RecordBytes, which puts text
 * and 32-bit integers at byte offsets. Parse reads each field back from its offset, and Serialize
 * must rebuild the exact same bytes. A text that fills its whole field is read up to the field's
 * end even with no terminator.
 */
#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "discovery/DeviceRecord.h"

namespace {

using discovery::DeviceRecord;
using discovery::FieldText;
using testsupport::RecordBytes;

TEST(DeviceRecord, EveryFieldIsReadFromItsOffsetLittleEndian) {
    RecordBytes b;
    b.text(0, "00A1B2C3D4E5").text(16, "192.168.1.20").text(32, "255.255.255.0").text(48, "192.168.1.1");
    b.int32(64, 60005).int32(68, 7).text(72, "3.1.2-3.9.8761").text(96, "DN0001").text(112, "acct");
    // Offset 316 holds -1, so tfStatus must be read as a signed integer.
    b.text(142, "name").int32(244, 4).int32(248, 5).int32(252, 6).text(256, "MODEL-X").int32(316, -1);
    b.int32(320, 8080).text(324, "HW1").int32(376, 1).int32(380, 2).text(384, "AT01").int32(400, 2);

    DeviceRecord r = DeviceRecord::Parse(b.bytes().data());
    EXPECT_EQ(FieldText(r.mac), "00A1B2C3D4E5");
    EXPECT_EQ(FieldText(r.ipAddress), "192.168.1.20");
    EXPECT_EQ(FieldText(r.subnetMask), "255.255.255.0");
    EXPECT_EQ(FieldText(r.gateway), "192.168.1.1");
    EXPECT_EQ(r.httpPort, 60005);
    EXPECT_EQ(r.deviceType, 7);
    EXPECT_EQ(FieldText(r.version), "3.1.2-3.9.8761");
    EXPECT_EQ(FieldText(r.deviceNumber), "DN0001");
    EXPECT_EQ(FieldText(r.registerAccount), "acct");
    EXPECT_EQ(FieldText(r.deviceName), "name");
    EXPECT_EQ(r.videoChannels, 4);
    EXPECT_EQ(r.spareCount1, 5);
    EXPECT_EQ(r.spareCount2, 6);
    EXPECT_EQ(FieldText(r.productModel), "MODEL-X");
    EXPECT_EQ(r.tfStatus, -1);
    EXPECT_EQ(r.webPort, 8080);
    EXPECT_EQ(FieldText(r.versionPrefix), "HW1");
    EXPECT_EQ(r.rs485Status, 1);
    EXPECT_EQ(r.serverLinkStatus, 2);
    EXPECT_EQ(FieldText(r.attendanceNumber), "AT01");
    EXPECT_EQ(r.attendanceKind, 2);

    // Comparing the vectors also needs b.bytes() to be exactly record::kSize long, and every byte,
    // not just the fields, must match.
    std::vector<std::uint8_t> back(discovery::record::kSize);
    r.Serialize(back.data());
    EXPECT_EQ(back, b.bytes());
}

TEST(DeviceRecord, TextFillingItsWholeFieldHasNoTerminator) {
    RecordBytes b;
    // mac spans bytes 0 to 15, so FieldText must stop at the field's end and not run into the text
    // at 16.
    b.text(0, "0123456789ABCDEF").text(16, "not part of mac");  // 16 bytes, then the next field
    DeviceRecord r = DeviceRecord::Parse(b.bytes().data());
    EXPECT_EQ(FieldText(r.mac), "0123456789ABCDEF");
}

}  // namespace
