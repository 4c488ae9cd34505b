/*
 * Checks how DeviceTable admits broadcast replies and HDS answers into its fixed-capacity list of
 * DeviceRecords. A reply whose MAC has 13 characters or no terminator is dropped, and admitted
 * MACs are upper-cased, so duplicates are judged on the upper-cased MAC with the device number.
 * Broadcast replies get a version rewrite and minimum counts. HDS devices are stored as given and
 * match existing records by MAC alone. Past capacity, each new device is counted in answered()
 * once but not stored, and ClearTable resets both the records and the count.
 */
#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "discovery/DeviceRow.h"
#include "discovery/DeviceTable.h"

namespace {

using discovery::DeviceTable;
using discovery::FieldText;
using testsupport::RecordBytes;

// Offers 404 bytes by default, the reply length these tests use.
bool offer(DeviceTable& t, const RecordBytes& b, std::size_t size = 404) {
    return t.AddBroadcastReply(b.bytes().data(), size);
}

TEST(DeviceTable, MacIsUpperCasedAndALongMacDropsTheReply) {
    DeviceTable t;
    EXPECT_TRUE(offer(t, RecordBytes().mac("00a1b2c3d4e5")));
    EXPECT_EQ(FieldText(t.records()[0].mac), "00A1B2C3D4E5");
    EXPECT_FALSE(offer(t, RecordBytes().mac("00a1b2c3d4e5f")));  // 13 characters
    // Sixteen characters fill the MAC field with no terminator, which is rejected like an overlong
    // MAC.
    EXPECT_FALSE(offer(t, RecordBytes().mac("0123456789ABCDEF")));  // no terminator in the field
    EXPECT_EQ(t.count(), 1u);
}

TEST(DeviceTable, DuplicatesNeedTheSameMacAndDeviceNumber) {
    struct Case {
        const char* mac;
        const char* number;
        bool admitted;
    } cases[] = {
        {"00A1B2C3D4E5", "1", true},
        {"00a1b2c3d4e5", "1", false},  // same device answering again, lower-case MAC
        {"00A1B2C3D4E5", "2", true},   // same MAC, other number: another record
        {"00A1B2C3D4E6", "1", true},
    };
    DeviceTable t;
    // The lower-case second reply is rejected because the MAC is upper-cased before the duplicate
    // check.
    for (const auto& c : cases) EXPECT_EQ(offer(t, RecordBytes().mac(c.mac).deviceNumber(c.number)), c.admitted) << c.mac << " " << c.number;
    EXPECT_EQ(t.count(), 3u);
}

TEST(DeviceTable, ForcedDefaultsAndVersionRewrite) {
    struct Case {
        const char* version;
        const char* prefix;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"V2.1", "", "1.0.0.0-V2.1", "1.0.0.0-V2.1"},
        {"3.1.2-3.9.8761", "", "3.1.2-3.9.8761", "3.1.2-3.9.8761"},
        {"V2.1", "HW1", "V2.1", "HW1_V2.1"},
        {"", "", "1.0.0.0-", "1.0.0.0-"},
        {"V1234567890123456789", "", "1.0.0.0-V123456789012345", "1.0.0.0-V123456789012345"},  // cut to the field
    };
    int n = 0;
    for (const auto& c : cases) {
        DeviceTable t;
        ASSERT_TRUE(offer(t, RecordBytes().mac("AA" + std::to_string(n++)).version(c.version).versionPrefix(c.prefix)));
        const auto& r = t.records()[0];
        EXPECT_EQ(FieldText(r.version), c.stored) << c.version;
        EXPECT_EQ(discovery::RenderDeviceRow(r, 1)[discovery::kColVersion], c.shown) << c.version;
        // The record's counts were zero, so these are the floors forced on every admitted
        // broadcast reply.
        EXPECT_EQ(r.videoChannels, 1);
        EXPECT_EQ(r.spareCount1, 1);
        EXPECT_EQ(r.spareCount2, 2);
    }
}

TEST(DeviceTable, CountsAboveTheFloorStay) {
    DeviceTable t;
    // Offsets 244, 248 and 252 are videoChannels, spareCount1 and spareCount2, as DeviceRecordTest
    // shows.
    offer(t, RecordBytes().mac("AA").int32(244, 4).int32(248, 3).int32(252, 9));
    EXPECT_EQ(t.records()[0].videoChannels, 4);
    EXPECT_EQ(t.records()[0].spareCount1, 3);
    EXPECT_EQ(t.records()[0].spareCount2, 9);
}

TEST(DeviceTable, PastTheCapacityDevicesAreCountedOnceAndNotStored) {
    DeviceTable t;
    const int capacity = static_cast<int>(DeviceTable::kCapacity);
    for (int i = 0; i < capacity; ++i) ASSERT_TRUE(offer(t, RecordBytes().mac("M" + std::to_string(i))));
    // While there is room, every device that answered is stored.
    EXPECT_EQ(t.answered(), t.count());

    EXPECT_FALSE(offer(t, RecordBytes().mac("M" + std::to_string(capacity))));
    // The same unstored MAC answering again must not be counted twice.
    EXPECT_FALSE(offer(t, RecordBytes().mac("M" + std::to_string(capacity))));  // its second pass
    // An HDS device past capacity is counted once in the same way, which brings answered() to
    // capacity + 2.
    EXPECT_FALSE(t.AddHdsDevice({"HDS1", "1.1.1.1", "", "", "V1"}));
    EXPECT_FALSE(t.AddHdsDevice({"HDS1", "1.1.1.1", "", "", "V1"}));
    EXPECT_FALSE(offer(t, RecordBytes().mac("M0")));  // a duplicate of a stored device is no news
    EXPECT_EQ(t.count(), DeviceTable::kCapacity);
    EXPECT_EQ(t.answered(), DeviceTable::kCapacity + 2);
    // The last stored record is the last one admitted, so the rejected devices did not overwrite
    // any slot.
    EXPECT_EQ(FieldText(t.records().back().mac), "M" + std::to_string(capacity - 1));

    t.ClearTable();
    EXPECT_EQ(t.answered(), 0u);
}

TEST(DeviceTable, AnHdsDeviceIsTheSameRecordForALaterReplyWithoutNumber) {
    // a sweep may hear a device's HDS answer before its "pc scan" answer
    DeviceTable t;
    ASSERT_TRUE(t.AddHdsDevice({"00A1B2C3D4E5", "10.0.0.5", "", "", "V5.2"}));
    // The HDS record has an empty device number, so a broadcast reply with no number and the same
    // MAC, once upper-cased, counts as a duplicate.
    EXPECT_FALSE(offer(t, RecordBytes().mac("00a1b2c3d4e5")));
    // A device number makes the reply a separate record next to the HDS one.
    EXPECT_TRUE(offer(t, RecordBytes().mac("00A1B2C3D4E5").deviceNumber("7")));
    EXPECT_EQ(t.count(), 2u);
}

TEST(DeviceTable, HdsDeviceIsSparseAndMatchedByMacOnly) {
    DeviceTable t;
    ASSERT_TRUE(offer(t, RecordBytes().mac("00A1B2C3D4E5").deviceNumber("7")));
    // The HDS answer matches on MAC alone even though the stored record has a device number.
    EXPECT_FALSE(t.AddHdsDevice({"00A1B2C3D4E5", "192.168.1.20", "255.255.255.0", "192.168.1.1", "V5.2"}));
    ASSERT_TRUE(t.AddHdsDevice({"00A1B2C3D4E6", "192.168.1.20", "255.255.255.0", "192.168.1.1", "V5.2"}));
    const auto& r = t.records()[1];
    EXPECT_EQ(FieldText(r.version), "V5.2");  // no rewrite
    auto row = discovery::RenderDeviceRow(r, 2);
    // Per these checks, an HDS record keeps zero counts and ports but renders device type as "1".
    EXPECT_EQ(row[discovery::kColVideoChannels], "0");  // no forced defaults
    EXPECT_EQ(row[discovery::kColHttpPort], "0");
    EXPECT_EQ(row[discovery::kColWebPort], "0");
    EXPECT_EQ(row[discovery::kColDeviceType], "1");
    EXPECT_EQ(row[discovery::kColIpAddress], "192.168.1.20");
    EXPECT_EQ(row[discovery::kColGateway], "192.168.1.1");
}

TEST(DeviceTable, ClearEmptiesEverySlot) {
    DeviceTable t;
    offer(t, RecordBytes().mac("AA"));
    t.ClearTable();
    EXPECT_EQ(t.count(), 0u);
    // After ClearTable the same MAC is admitted again, so no earlier slot still takes part in the
    // duplicate check.
    EXPECT_TRUE(offer(t, RecordBytes().mac("AA")));  // no stale duplicate
}

}  // namespace
