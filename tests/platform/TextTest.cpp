/*
 * Checks conversion between UTF-8 and the GBK code page: round trips, lengths counted in GBK
 * bytes, replacement of unreadable bytes, cuts that keep whole characters, and UTF-8 validation.
 * deviceTextToUtf8 keeps valid UTF-8 as it is, reads text that is not UTF-8 as GBK, and replaces
 * only broken sequences with U+FFFD, so its result always passes isValidUtf8.
 */
#include <gtest/gtest.h>

#include "platform/Text.h"

namespace {

using namespace platform;

TEST(Text, GbkRoundTripKeepsChineseAndAscii) {
    const std::string utf8 = "门口 camera 1";
    std::string gbk = utf8ToGbk(utf8);
    EXPECT_EQ(gbk, "\xC3\xC5\xBF\xDA camera 1");
    EXPECT_EQ(gbkToUtf8(gbk), utf8);
}

// Each Chinese character counts as two bytes and ASCII as one: the last case has 6 characters (12)
// plus 9 ASCII bytes, 21.
TEST(Text, GbkLengthCountsAChineseCharacterAsTwo) {
    struct Case { const char* text; std::size_t gbk; } cases[] = {
        {"", 0}, {"abc", 3}, {"中文", 4}, {"a中b", 4}, {"设备管理工具:7.0.0010", 21},
    };
    for (const auto& c : cases) EXPECT_EQ(gbkLength(c.text), c.gbk) << c.text;
}

TEST(Text, BadBytesNeverBreakTheUtf8Result) {
    // a byte GBK does not use, a lead byte without its trail, a truncated pair at the end
    std::string converted = gbkToUtf8(std::string("\xFF" "a" "\x81" " b" "\xC3", 6));
    EXPECT_TRUE(isValidUtf8(converted));
    EXPECT_NE(converted.find('a'), std::string::npos);
    EXPECT_NE(converted.find('b'), std::string::npos);
    // characters outside GBK become "?"
    EXPECT_EQ(utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
}

TEST(Text, DeviceTextKeepsUtf8AndReadsTheRestAsGbk) {
    EXPECT_EQ(deviceTextToUtf8("门口"), "门口");
    EXPECT_EQ(deviceTextToUtf8("\xC3\xC5\xBF\xDA"), "门口");
}

TEST(Text, CutNeverSplitsACharacter) {
    // cutUtf8 limits by bytes. Each of these characters takes 3 UTF-8 bytes, so a limit of 4 keeps
    // only the first and a limit of 6 keeps both.
    EXPECT_EQ(cutUtf8("中文", 4), "中");
    EXPECT_EQ(cutUtf8("中文", 6), "中文");
    EXPECT_EQ(cutUtf8("abc", 2), "ab");
    // a limit of characters, as an edit field with a maximum length keeps
    EXPECT_EQ(firstCharacters("中文ab", 3), "中文a");
    EXPECT_EQ(firstCharacters("ab", 3), "ab");
    EXPECT_EQ(firstCharacters("中", 0), "");
}

TEST(Text, Utf8Validation) {
    struct Case { std::string text; bool valid; } cases[] = {
        {"plain", true}, {"中", true}, {"\xC0\xAF", false /* overlong */}, {"\xED\xA0\x80", false /* surrogate */},
        {"\xE4\xB8", false /* truncated */}, {"\x80", false}, {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

// As the cases show, an incomplete sequence at the very end is dropped when the text holds
// multibyte UTF-8 before it. The same trailing pair after plain ASCII is read as GBK instead, and
// a broken sequence inside the text becomes EF BF BD.
TEST(Text, DeviceTextKeepsUtf8AndReplacesOnlyWhatIsBroken) {
    const std::string zhong = "中", cut = zhong.substr(0, 2);
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"last character cut by its field", "a" + zhong + zhong + cut, "a中中"},
        {"one stray byte", "a" + zhong + "b\xFF" + zhong, "a中b\xEF\xBF\xBD中"},
        {"a character broken inside", zhong + "\xE4\xB8" "x" + zhong + zhong, "中\xEF\xBF\xBDx中中"},
        {"GBK", "\xC3\xC5\xBF\xDA", "门口"},
        {"GBK whose pairs read partly as UTF-8", "\xD6\xD0\xB9\xFA", "中国"},
        {"GBK after ASCII", "Cam-\xD6\xD0", "Cam-中"},
        {"a GBK pair shaped like a cut UTF-8 tail", "a\xE4\xB8", "a涓"},
        {"valid UTF-8", "门口", "门口"},
        {"ASCII", "door 1", "door 1"},
    };
    for (const auto& c : cases) {
        std::string got = platform::deviceTextToUtf8(c.bytes);
        EXPECT_EQ(got, c.text) << c.name;
        EXPECT_TRUE(platform::isValidUtf8(got)) << c.name;
    }
}

}  // namespace
