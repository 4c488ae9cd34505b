// The attendance rules without a device: the "&" lists, typed ranges, channel
// bindings, the period table and the speaker lists.
#include <gtest/gtest.h>

#include "attendance/AttendPeriodTable.h"
#include "attendance/BindingChecks.h"
#include "attendance/ListText.h"
#include "attendance/SpeakerList.h"
#include "attendance/TypedNumber.h"

namespace {

using namespace attendance;
using Entries = std::vector<std::string>;

// Each case pins down how SplitList treats the "&" separator. Only a single final separator is
// dropped, so "a&&c&&" still keeps the empty entry between its last two separators and gives four
// entries. A leading separator yields an empty first entry, and a lone "&" gives one empty entry
// while "" gives none.
TEST(ListText, SplitsAsDevicesWriteTheirLists) {
    struct Case {
        const char* text;
        Entries entries;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a&", {"a"}},             // a trailing separator adds nothing
        {"a&&c&&", {"a", "", "c", ""}},
        {"&a", {"", "a"}},
        {"&", {""}},
        {"a&b&c&d&e&f", {"a", "b", "c", "d", "e", "f"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitList(c.text), c.entries) << c.text;
    // SplitList takes the separator as an optional second argument, and with ',' the empty middle
    // entry of "1,,2" is kept. JoinList puts "&" only between entries, with none after the last.
    EXPECT_EQ(SplitList("1,,2", ','), (Entries{"1", "", "2"}));
    EXPECT_EQ(JoinList({"1", "2", "0"}), "1&2&0");
    // Asking EntryOr for an index past the end (1 in a one-entry list) yields an empty string
    // rather than failing.
    EXPECT_EQ(EntryOr({"x"}, 1), "");
}

// TypedNumberWithin reads optional white space, a sign and then leading digits. Text with no
// digits reads as 0 and so passes the limit ("", "abc", "   ", " x"), and "12abc" reads as 12.
// Negative values fail, and so does a value too large for the limit ("99999999999"), which is not
// wrapped back into range.
TEST(TypedNumber, ReadsLeadingDigitsWithTheirSign) {
    struct Case {
        const char* text;
        bool within254;
    } cases[] = {{"254", true}, {"255", false}, {"-1", false}, {"", true}, {"abc", true},
                 {"12abc", true}, {"0", true}, {"+7", true}, {"99999999999", false},
                 // leading white space is read past, as a typed number's reader does
                 {" 300", false}, {"\t255", false}, {"\n -1", false}, {" 254", true}, {"   ", true}, {" x", true}};
    for (const auto& c : cases) EXPECT_EQ(TypedNumberWithin(c.text, 254), c.within254) << c.text;
}

TEST(BindingChecks, ChannelsOwnNumberRepeatsAndRefusals) {
    // DeviceNumbersText writes a separator after every channel, empty or not, so four empty
    // channels still give "&&&&".
    EXPECT_EQ(DeviceNumbersText({"c1", "", "c3", ""}), "c1&&c3&&");
    EXPECT_EQ(DeviceNumbersText({"", "", "", ""}), "&&&&");

    // Only an exact text match of the terminal's number counts as binding itself; numbers one
    // digit shorter or longer do not.
    EXPECT_TRUE(BindsOwnNumber("12345678", {"", "", "12345678", ""}));
    EXPECT_FALSE(BindsOwnNumber("12345678", {"1234567", "123456789", "", ""}));
    EXPECT_FALSE(BindsOwnNumber("", {"", "", "", ""}));  // no number: empty channels are unbound, not "self"

    // Repeats are compared case-sensitively and empty channels are skipped, so several blanks, or
    // "q1" next to "Q1", are not a repeat.
    EXPECT_TRUE(HasRepeatedEntry({"Q1", "", "", "Q1"}));
    EXPECT_FALSE(HasRepeatedEntry({"", "Q2", "", ""}));
    EXPECT_FALSE(HasRepeatedEntry({"q1", "Q1", "", ""}));

    // RefusalText rewrites each "name:code" entry of a device's message and always appends the
    // closing phrase, even to an empty message. The "X:12" case fixes the exact output for a code
    // other than 1 or 2.
    EXPECT_EQ(RefusalText("A1:1&B2:2"), "A1:非法&B2:已绑定,请重新设置!");
    EXPECT_EQ(RefusalText(""), ",请重新设置!");
    EXPECT_EQ(RefusalText("X:12"), "X:非法2,请重新设置!");
}

// Period 1 is sign-in 08:00-09:00 in every case.
TEST(AttendPeriodTable, OverlapChecksRunInTheirOrderWithTheirTexts) {
    AttendPeriodTable table;
    // The type list is longer than the time lists, so the third period (type 0) loads with no
    // times.
    table.load({{"AttendType", "0&1&0"}, {"BeginTime", "00:00&08:00"}, {"EndTime", "00:00&09:00"}});
    struct Case {
        std::size_t period;
        const char* begin;
        const char* end;
        std::string refusal;
    } cases[] = {
        {2, "08:30", "10:00", "开始时间08:30和时间段1的时间08:00-09:00重叠，请重新输入"},
        {2, "07:00", "08:30", "结束时间08:30和时间段1的时间08:00-09:00重叠，请重新输入"},
        {2, "07:00", "10:00", "时间07:00-10:00包含时间段1的时间08:00-09:00，请重新输入"},
        {2, "09:00", "10:00", "开始时间09:00和时间段1的时间08:00-09:00重叠，请重新输入"},
        {2, "07:00", "08:00", "结束时间08:00和时间段1的时间08:00-09:00重叠，请重新输入"},
        {1, "08:15", "08:45", ""},  // never compared with itself
        {2, "10:00", "10:00", ""},
        {2, "10:01", "10:00", "开始时间不能大于结束时间，请重新输入"},
        {2, "09:01", "09:30", ""},
    };
    // An empty string means the edit is accepted. Boundaries touch inclusively, so 09:00 against a
    // period ending 09:00 overlaps. The checks run in a fixed order: a begin inside another period
    // is reported first, then an end inside one, then containment. A begin after the end is
    // refused, while equal times are allowed.
    for (const auto& c : cases)
        EXPECT_EQ(table.editRefusal(c.period, c.begin, c.end), c.refusal) << c.period << " " << c.begin << "-" << c.end;
}

TEST(AttendPeriodTable, PeriodsNotInUseNeverBlockAndTheFirstHitWins) {
    AttendPeriodTable table;
    // Period 0 is type 0, so its 08:00-18:00 span never blocks. For 11:30-12:10, period 1 is
    // reached first through the end time, although the begin lies in period 2. Storing period 1 as
    // not in use lets the scan fall through to period 2's begin overlap.
    table.load({{"AttendType", "0&2&1"}, {"BeginTime", "08:00&12:00&11:00"}, {"EndTime", "18:00&13:00&12:30"}});
    // period 0 is not in use, whatever its times; period 1 is tested before period 2
    EXPECT_EQ(table.editRefusal(3, "11:30", "12:10"), "结束时间12:10和时间段1的时间12:00-13:00重叠，请重新输入");
    // A period that is not in use loads with blank times, whatever the device sent for it.
    EXPECT_EQ(table.period(0).begin, "");
    table.store(1, {kNotInUse, "", ""});
    EXPECT_EQ(table.editRefusal(3, "11:30", "12:10"), "开始时间11:30和时间段2的时间11:00-12:30重叠，请重新输入");
}

TEST(AttendPeriodTable, LoadsWhatItCanShowAndSendsSixteenEntries) {
    AttendPeriodTable table;
    // Types 3, "x" and "" all load as 0. A time that is not a valid hour:minute, or one missing
    // from a short list, loads as empty, while a valid one such as "8:00" keeps its spelling.
    table.load({{"AttendType", "1&3&2&x&1&1&&2"},
                {"BeginTime", "08:00&07:00&8:00&09:00&25:00&12:00&10:00"},
                {"EndTime", "09:00&07:30&13:00&10:00&26:00"}});
    struct Expect {
        int type;
        const char* begin;
        const char* end;
    } expected[] = {
        {1, "08:00", "09:00"},
        {0, "", ""},            // type 3: not in use
        {2, "8:00", "13:00"},   // a device's own spelling stays
        {0, "", ""},            // not a number
        {1, "", ""},            // not a time of day
        {1, "12:00", ""},       // the end list is too short
        {0, "", ""},            // empty type entry
        {2, "", ""},            // both time lists too short
    };
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        EXPECT_EQ(table.period(k).type, expected[k].type) << k;
        EXPECT_EQ(table.period(k).begin, expected[k].begin) << k;
        EXPECT_EQ(table.period(k).end, expected[k].end) << k;
    }
    // wireForm always pads to sixteen periods, writing 0 for an unused type and "00:00" for any
    // empty time. That is why period 5 sends "12:00" as its begin but "00:00" as its end.
    auto wire = table.wireForm();
    EXPECT_EQ(wire["AttendType"], "1&0&2&0&1&1&0&2&0&0&0&0&0&0&0&0");
    EXPECT_EQ(wire["BeginTime"],
              "08:00&00:00&8:00&00:00&00:00&12:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00");
    EXPECT_EQ(wire["EndTime"],
              "09:00&00:00&13:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00");
}

TEST(AttendPeriod, HourMinuteTexts) {
    // A one-digit hour or minute is accepted, and HourMinuteText pads both to two digits, so "8:5"
    // becomes "08:05". Hour 24, minute 60, missing parts, seconds, three-digit hours and signs are
    // all rejected.
    EXPECT_EQ(HourMinuteText(*ParseHourMinute("8:5")), "08:05");
    for (const char* bad : {"", "8", "24:00", "23:60", "a:00", "08:00:00", "123:00", ":30", "-1:00"})
        EXPECT_FALSE(ParseHourMinute(bad)) << bad;
}

// The cases fix the check order. An empty list and a trailing comma come first, the comma even
// ahead of a 300 in the list. A count above eight comes next, before any entry is read. Then each
// entry is checked in turn for being empty, holding a non-digit (a blank counts) or exceeding 255.
// Repeats are checked last and compared as text, so "1,01" passes.
TEST(SpeakerList, ChecksInTheirOrder) {
    struct Case {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"255,1,2", ""},
        {"1,2,", "音箱号格式输入有误，请重新输入"},
        {"1,,2", "第2个音箱为空，请重新输入"},
        {",1", "第1个音箱为空，请重新输入"},
        {"1,a", "音箱号输入有误，请重新输入"},
        {"1 2", "音箱号输入有误，请重新输入"},
        {"300", "第1个音箱号超过255，请重新输入"},
        {"1,2,3,4,5,6,7,8,9", "每个班级最大可配置8个音箱"},
        {"1,2,3,4,5,6,7,300,", "音箱号格式输入有误，请重新输入"},
        {"1,,3,4,5,6,7,8,9", "每个班级最大可配置8个音箱"},  // counted before any entry is looked at
        {"1,2,3,4,5,6,7,8", ""},
        {"1,2,1", "出现音箱号重复，请重新输入"},
        {"1,01", ""},
        {"", "音箱号不能为空，请重新输入"},
        {"255", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerListRefusal(c.text), c.refusal) << c.text;
}

TEST(SpeakerList, ServesOnlyExactNumbers) {
    // Matching is by whole comma-separated entry as text: "12,22" does not serve 2, and neither
    // does "02". An empty list serves nothing, not even speaker 0.
    EXPECT_TRUE(ServesSpeaker("1,2", 2));
    EXPECT_TRUE(ServesSpeaker("2,3", 2));
    EXPECT_FALSE(ServesSpeaker("12,22", 2));
    EXPECT_FALSE(ServesSpeaker("02", 2));
    EXPECT_FALSE(ServesSpeaker("", 0));
}

}  // namespace
