// Frame layouts and the checks made before a device's length field is used.
#include <gtest/gtest.h>

#include <ostream>

#include "command/TcpFrames.h"

namespace {

using namespace command::tcp;

// Encodes a value through the code's own AppendU32, so the expected layouts hold whatever byte
// order it writes.
std::string u32(std::uint32_t v) {
    std::string s;
    AppendU32(s, v);
    return s;
}

TEST(TcpFrames, RequestLayouts) {
    EXPECT_EQ(BuildCommandFrame("<x/>"), u32(6) + std::string("\0<x/>\0", 6));
    // Upload packet length 13 = one leading byte, a four-byte packet number, a four-byte data
    // length, the three data bytes and a closing NUL.
    EXPECT_EQ(BuildUploadDataFrame(2, "abc"), u32(13) + "\x03" + u32(2) + u32(3) + std::string("abc\0", 4));
    EXPECT_EQ(BuildExportStartRequest(4), u32(3) + std::string("\x04\x01\x00", 3));
    // After the kind and step 2 comes the last-packet flag: 1 on the final acknowledgement, 0
    // otherwise.
    EXPECT_EQ(BuildExportDataAck(5, true), u32(4) + std::string("\x05\x02\x01\x00", 4));
    EXPECT_EQ(BuildExportDataAck(5, false), u32(4) + std::string("\x05\x02\x00\x00", 4));
}

struct CheckCase {
    const char* name;
    std::string bytes;
    FrameStatus status;
    std::size_t size;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckFrameTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckFrameTest, Judges) {
    const CheckCase& c = GetParam();
    // The frame size is the length field plus its own four bytes, so with a 64-byte buffer u32(60)
    // is Ok at 64, u32(61) is Malformed before any body arrives, and 0xFFFFFFFF, which would wrap
    // when four is added, is refused as well.
    FrameCheck check = CheckFrame(c.bytes, kCommandMinLength, 64);
    EXPECT_EQ(check.status, c.status);
    // Size is compared only for Ok; it covers this frame alone, so "whole_with_more_behind" yields
    // 6 though ten bytes are present.
    if (c.status == FrameStatus::Ok) {
        EXPECT_EQ(check.size, c.size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CheckFrameTest,
    testing::Values(CheckCase{"no_length_yet", "\x05\x00", FrameStatus::Incomplete, 0},
                    CheckCase{"body_missing", u32(4) + "ab", FrameStatus::Incomplete, 0},
                    CheckCase{"whole", u32(4) + "abcd", FrameStatus::Ok, 8},
                    CheckCase{"whole_with_more_behind", u32(2) + "abcdef", FrameStatus::Ok, 6},
                    CheckCase{"length_below_minimum", u32(1) + "a", FrameStatus::Malformed, 0},
                    CheckCase{"larger_than_buffer", u32(61), FrameStatus::Malformed, 0},
                    CheckCase{"exactly_the_buffer", u32(60) + std::string(60, 'x'), FrameStatus::Ok, 64},
                    CheckCase{"length_wraps_around", u32(0xFFFFFFFF), FrameStatus::Malformed, 0}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(TcpFrames, ExportPacketDataMustLieInsideTheFrame) {
    // 13 = kind, step, four-byte packet number, four-byte data length and the three data bytes.
    std::string frame = u32(13) + "\x05\x02" + u32(1) + u32(3) + "abc";
    ExportDataPacket packet;
    ASSERT_EQ(ReadExportDataPacket(frame, packet), FrameStatus::Ok);
    EXPECT_EQ(packet.number, 1u);
    EXPECT_EQ(packet.data, "abc");

    // The data length claims four bytes where only three follow, so the packet is refused rather
    // than read past the frame.
    std::string lying = u32(13) + "\x05\x02" + u32(1) + u32(4) + "abc";
    EXPECT_EQ(ReadExportDataPacket(lying, packet), FrameStatus::Malformed);
}

}  // namespace
