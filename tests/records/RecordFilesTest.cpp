// The terminal's personnel and attendance files read from their bytes, and
// the time texts of the records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "records/AttendInfoFile.h"
#include "records/AttendTimeText.h"
#include "records/DeviceFiles.h"
#include "records/UserInfoFile.h"
#include "devsim/RecordFiles.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace {

using namespace records;
using devsim::PersonRow;
using devsim::SwipeRow;

// Local time is the zone's: the tests fix one with a summer time.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_saved = tz ? tz : "";
        m_had = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override {
        if (m_had) setenv("TZ", m_saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::string m_saved;
    bool m_had = false;
};

TEST(UserInfoFile, ReadsRecordsAndSkipsThoseWithoutCard) {
    std::string bytes = devsim::UserInfoBytes({{7, "1001", "Ann"}, {8, "", "Nobody"}, {9, "1003", "Bob"}});
    UserInfoList list = ReadUserInfo(bytes);
    ASSERT_TRUE(list.hasVersion);
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.records[0].number, 7);
    EXPECT_EQ(list.records[0].card, "1001");
    EXPECT_EQ(list.records[1].number, 9);
    EXPECT_EQ(list.records[1].name, "Bob");
}

TEST(UserInfoFile, ShortFilesAndPieces) {
    EXPECT_FALSE(ReadUserInfo("\x01\x00\x00").hasVersion);
    UserInfoList versionOnly = ReadUserInfo(std::string(4, '\0'));
    EXPECT_TRUE(versionOnly.hasVersion);
    EXPECT_TRUE(versionOnly.records.empty());
    // a last piece cut inside its name reads as padded with zeros
    std::string bytes = devsim::UserInfoBytes({{1, "42", "Abcdef"}, {-3, "77", "Xyzuvw"}});
    bytes.resize(bytes.size() - 100 + 47);
    UserInfoList list = ReadUserInfo(bytes);
    ASSERT_EQ(list.records.size(), 2u);
    EXPECT_EQ(list.records[1].number, -3);
    EXPECT_EQ(list.records[1].card, "77");
    EXPECT_EQ(list.records[1].name, "Xyz");
}

TEST(UserInfoFile, NamesInUtf8OrGbk) {
    const std::string tenChinese = "一二三四五六七八九十";  // 30 bytes of UTF-8
    struct Case {
        std::string stored;
        std::string shown;
    } cases[] = {
        {tenChinese, tenChinese},
        {platform::utf8ToGbk("张三丰"), "张三丰"},
        {"Plain ASCII", "Plain ASCII"},
        {"Ab\xC3\xA9", "Abé"},                                      // two-byte UTF-8 that GBK holds
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                      // valid UTF-8 GBK cannot hold: kept whole
        {"王䶮", "王䶮"},                                                // one character beyond GBK garbles nothing
        {"Zoë Li", "Zoë Li"},
        {"\xD5\xC5\xC8\xFD", "张三"},                                 // not UTF-8: GBK
        {std::string(30, 'x'), std::string(30, 'x')},               // fills the field, no zero
    };
    for (const auto& c : cases) {
        std::string bytes = devsim::UserInfoBytes({{1, "1", c.stored}});
        UserInfoList list = ReadUserInfo(bytes);
        ASSERT_EQ(list.records.size(), 1u);
        EXPECT_EQ(list.records[0].name, c.shown) << c.stored;
    }
    EXPECT_EQ(platform::gbkLength(PersonnelName(tenChinese)), 20u);
}

// A card is the terminal's bytes, kept as they are whatever they would spell
// in UTF-8 (shown as its code page reads them: CardBytesTest).
TEST(UserInfoFile, CardsKeepTheTerminalsBytes) {
    const std::string cards[] = {"\xD2\xBB", "\xB0\xA1", "A1", "\xC3\xA9"};
    std::vector<PersonRow> rows;
    for (const auto& card : cards) rows.push_back({1, card, "N"});
    UserInfoList list = ReadUserInfo(devsim::UserInfoBytes(rows));
    ASSERT_EQ(list.records.size(), std::size(cards));
    for (std::size_t i = 0; i < std::size(cards); ++i) EXPECT_EQ(list.records[i].card, cards[i]) << i;
}

TEST(UserInfoFile, MissingFileIsNotAnEmptyList) {
    testsupport::TempDir dir;
    EXPECT_FALSE(ReadUserInfoFile(dir.file("none")));
    testsupport::WriteFile(dir.file("userinfo"), devsim::UserInfoBytes({{5, "9", "N"}}));
    auto list = ReadUserInfoFile(dir.file("userinfo"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->records.size(), 1u);
}

std::vector<AttendFileRecord> readAll(std::string_view bytes) {
    std::vector<AttendFileRecord> out;
    ReadAttendInfo(bytes, [&out](const AttendFileRecord& r) { out.push_back(r); });
    return out;
}

TEST(AttendInfoFile, SkipsTheBlockNamedByTheHeader) {
    std::string bytes = devsim::AttendInfoBytes({{100, "11", 1}, {200, "22", 2}, {300, "33", 9}}, 24);
    auto records = readAll(bytes);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].time, 100);
    EXPECT_EQ(records[1].card, "22");
    EXPECT_EQ(records[2].state, 9);
    // a partial record at the end is left out
    EXPECT_EQ(readAll(bytes.substr(0, bytes.size() - 1)).size(), 2u);
}

TEST(AttendInfoFile, RefusesAHeaderWhoseBlockRunsPastTheEnd) {
    std::string bytes = devsim::AttendInfoBytes({{100, "11", 1}}, 0);
    bytes[4] = static_cast<char>(61);  // one byte more than the file holds after the header
    EXPECT_TRUE(readAll(bytes).empty());
    bytes[4] = static_cast<char>(60);  // the block is the whole rest
    EXPECT_TRUE(readAll(bytes).empty());
    bytes[4] = '\0';
    bytes[7] = '\xFF';  // a length near 4 GiB must not wrap
    EXPECT_TRUE(readAll(bytes).empty());
    EXPECT_TRUE(readAll(std::string(11, '\0')).empty());
}

TEST(AttendInfoFile, FileReadInPiecesGivesEveryRecord) {
    std::vector<SwipeRow> swipes;
    for (int j = 0; j < 12001; ++j) swipes.push_back({j + 1, std::to_string(j), static_cast<std::uint8_t>(j % 3)});
    std::string bytes = devsim::AttendInfoBytes(swipes, 7);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("attendinfo"), bytes);
    std::vector<AttendFileRecord> fromFile;
    std::vector<std::string> cards;
    ASSERT_TRUE(ReadAttendInfoFile(dir.file("attendinfo"), [&](const AttendFileRecord& r) {
        fromFile.push_back(r);
        cards.emplace_back(r.card);
    }));
    ASSERT_EQ(fromFile.size(), swipes.size());
    for (std::size_t j = 0; j < swipes.size(); j += 997) {
        EXPECT_EQ(fromFile[j].time, swipes[j].time);
        EXPECT_EQ(cards[j], swipes[j].card);
    }
    EXPECT_EQ(cards.back(), "12000");
    EXPECT_FALSE(ReadAttendInfoFile(dir.file("missing"), [](const AttendFileRecord&) {}));
}

TEST(AttendInfoFile, StateTexts) {
    EXPECT_EQ(AttendStateText(1), "签到");
    EXPECT_EQ(AttendStateText(2), "签退");
    EXPECT_EQ(AttendStateText(0), "");
    EXPECT_EQ(AttendStateText(3), "");
}

TEST(DeviceFiles, OnlyAMacTextBecomesAFolderOrSection) {
    // small letters name the same folder and section as capitals
    for (const char* good : {"00A1B2C3D4E5", "00a1b2c3d4e5", "00A1b2C3d4E5"}) {
        auto files = DeviceFiles::ForMac("/prog", good);
        ASSERT_TRUE(files) << good;
        EXPECT_EQ(files->mac(), "00A1B2C3D4E5") << good;
        EXPECT_EQ(files->userInfoPath(), "/prog/00A1B2C3D4E5/userinfo") << good;
        EXPECT_EQ(files->timerIniPath(), "/prog/Timer.ini");
    }
    for (const char* bad : {"", "00A1B2C3D4E", "00A1B2C3D4E56", "../../etc/xx", "00:A1:B2:C3:D4", "00A1B2C3D4G5",
                            "00A1B2C3D4E\\", "00A1B2C3D4E]"})
        EXPECT_FALSE(DeviceFiles::ForMac("/prog", bad)) << bad;
}

using AttendTimeTextTest = LocalZone;

std::string slowText(std::int32_t t) {
    std::time_t shifted = static_cast<std::time_t>(t) - 28800;
    std::tm tm{};
    localtime_r(&shifted, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

TEST_F(AttendTimeTextTest, EightHoursBehindTheTerminalsCount) {
    AttendTimeText clock;
    EXPECT_EQ(clock.format(0), "");
    EXPECT_EQ(clock.format(28799), "");  // before the epoch once shifted
    EXPECT_EQ(clock.format(-5), "");
    EXPECT_EQ(std::string(clock.format(28800)), "1970-01-01 01:00:00");  // Berlin is UTC+1
    // summer time starts at 01:00 UTC on 2018-03-25 and ends on 2018-10-28
    const std::int32_t spring = 1521939600 + 28800, autumn = 1540688400 + 28800;
    for (std::int32_t base : {spring, autumn})
        for (std::int32_t t = base - 4000; t < base + 4000; t += 37)
            ASSERT_EQ(std::string(clock.format(t)), slowText(t)) << t;
    // and out of order, as a file edited by hand may be
    for (std::int32_t t : {autumn, spring, autumn + 1, 2000000000, spring - 1})
        EXPECT_EQ(std::string(clock.format(t)), slowText(t)) << t;
}

}  // namespace

namespace {

// Zones whose clocks change on a minute other than a quarter hour: each second
// around the change reads as the zone's own local time, in time order as the
// swipes come.
TEST_F(AttendTimeTextTest, ZoneChangesOffTheQuarterHour) {
    struct Change {
        const char* zone;
        int year, month, day, hour, minute;  // UTC
    } changes[] = {
        {"America/St_Johns", 2005, 4, 3, 3, 31}, {"America/St_Johns", 2005, 10, 30, 2, 31},
        {"Antarctica/Casey", 2022, 3, 12, 13, 0}, {"Antarctica/Casey", 2022, 10, 1, 16, 1},
        {"Asia/Gaza", 2011, 3, 31, 22, 1},        {"Asia/Gaza", 2011, 7, 31, 21, 0},
    };
    for (const auto& c : changes) {
        setenv("TZ", c.zone, 1);
        tzset();
        std::tm utc{};
        utc.tm_year = c.year - 1900;
        utc.tm_mon = c.month - 1;
        utc.tm_mday = c.day;
        utc.tm_hour = c.hour;
        utc.tm_min = c.minute;
        const std::int32_t change = static_cast<std::int32_t>(timegm(&utc)) + 28800;
        AttendTimeText clock;
        for (std::int32_t t = change - 1800; t < change + 1800; ++t)
            ASSERT_EQ(std::string(clock.format(t)), slowText(t)) << c.zone << " " << t - change;
    }
}

}  // namespace
