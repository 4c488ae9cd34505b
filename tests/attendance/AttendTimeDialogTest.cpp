// The attendance-period dialog end to end against simulated terminals.
#include <gtest/gtest.h>

#include "TerminalLab.h"

namespace {

using namespace attendancetest;

// Control ids of the dialog and its opener button. kWrite is the command code looked for among the
// commands sent to the terminal.
enum : int {
    kAttendTimeButton = 1261, kOk = 1, kCancel = 2,
    kPeriod = 1291, kType = 1292, kBegin = 1293, kEnd = 1286, kModify = 1275,
    kWrite = 5035,
};

// Joins 16 fields with '&': first, then 15 copies of rest. With "00:00" each field plus its '&' is
// 6 characters, so substr(18) drops three fields and leaves 13, and substr(12) drops two and
// leaves 14.
std::string sixteen(const std::string& first, const std::string& rest) {
    std::string out = first;
    for (int i = 1; i < 16; ++i) out += "&" + rest;
    return out;
}

struct Edit {
    int period, type;
    const char* begin;
    const char* end;
};

// Fills in one period the way a user would and presses the modify button. It returns that click's
// result.
testsupport::OpResult modify(SettingsLab& lab, const Edit& e) {
    lab.select(kPeriod, e.period);
    lab.select(kType, e.type);
    lab.session().send({{"op", "set_time"}, {"id", kBegin}, {"value", e.begin}});
    lab.session().send({{"op", "set_time"}, {"id", kEnd}, {"value", e.end}});
    return lab.click(kModify);
}

TEST(AttendTimeDialog, OverlapsRefusedWithTheirTextsAndTheWholeTableSent) {
    // The terminal holds period 0 as an unused 00:00-00:00 entry of type 0 and period 1 as
    // 08:00-09:00, type 1. The other periods are absent.
    SettingsLab lab({Terminal({{"AttendType", "0&1"}, {"BeginTime", "00:00&08:00"}, {"EndTime", "00:00&09:00"}})});
    lab.press(kAttendTimeButton, 0);
    EXPECT_EQ(lab.caption(), "设置考勤机考勤时间");
    EXPECT_EQ(lab.state(kPeriod).at("items").size(), 16u);
    EXPECT_EQ(lab.state(kType).at("items"), (json{"无效", "签到", "签退"}));
    // The begin time control shows no seconds.
    EXPECT_FALSE(lab.state(kBegin).at("seconds"));
    lab.select(kPeriod, 1);
    EXPECT_EQ(lab.state(kType).at("selected"), 1);
    EXPECT_EQ(lab.state(kBegin).at("text"), "08:00:00");
    EXPECT_EQ(lab.state(kEnd).at("text"), "09:00:00");

    struct Case {
        Edit edit;
        std::string message;
    } cases[] = {
        {{2, 1, "08:30", "10:00"}, "开始时间08:30和时间段1的时间08:00-09:00重叠，请重新输入"},
        {{2, 1, "07:00", "08:30"}, "结束时间08:30和时间段1的时间08:00-09:00重叠，请重新输入"},
        {{2, 1, "07:00", "10:00"}, "时间07:00-10:00包含时间段1的时间08:00-09:00，请重新输入"},
        {{2, 2, "09:00", "10:00"}, "开始时间09:00和时间段1的时间08:00-09:00重叠，请重新输入"},
        {{2, 0, "07:00", "08:00"}, "结束时间08:00和时间段1的时间08:00-09:00重叠，请重新输入"},  // type 0 is checked too
        {{2, 1, "10:01", "10:00"}, "开始时间不能大于结束时间，请重新输入"},
        {{1, 1, "08:15", "08:45"}, "修改时间段1的时间08:15-08:45为签到状态"},
        {{2, 2, "10:00", "10:00"}, "修改时间段2的时间10:00-10:00为签退状态"},
        {{3, 0, "12:00", "13:00"}, "修改时间段3的时间12:00-13:00为无效状态"},
        {{4, 1, "12:30", "14:00"}, "修改时间段4的时间12:30-14:00为签到状态"},  // period 3 is not in use
    };
    // The cases show the checks. Touching ends count as overlap (09:00 against an end of 09:00).
    // The edited period is checked whatever its type, but stored periods of type 0 are not
    // compared against. A period is not compared with its own old times. Begin equal to end is
    // allowed, and begin after end is refused.
    for (const auto& c : cases)
        EXPECT_EQ(modify(lab, c.edit).messages(), (Messages{c.message})) << c.edit.begin << "-" << c.edit.end;
    // an unselected type is no type
    lab.select(kType, -1);
    EXPECT_EQ(lab.click(kModify).messages(), (Messages{"出勤类型不正确"}));
    // The time control itself refuses 24:00.
    EXPECT_FALSE(lab.session().send({{"op", "set_time"}, {"id", kBegin}, {"value", "24:00"}}).reply.at("ok"));
    EXPECT_TRUE(SentCommands(lab, 0, kWrite).empty());  // "修改" keeps the change in the dialog

    // switching shows the stored entry
    lab.select(kPeriod, 3);
    EXPECT_EQ(lab.state(kType).at("selected"), 0);
    EXPECT_EQ(lab.state(kBegin).at("text"), "12:00:00");

    // OK sends the whole 16-period table in one write and keeps the dialog open.
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功!"}));
    EXPECT_EQ(lab.caption(), "设置考勤机考勤时间");  // stays open
    auto sent = SentCommands(lab, 0, kWrite);
    ASSERT_EQ(sent.size(), 1u);
    // Periods 0 to 4 carry the accepted edits. The unused periods go out as type 0 with 00:00.
    EXPECT_EQ(sent[0].params.at("AttendType"), "0&1&2&0&1&0&0&0&0&0&0&0&0&0&0&0");
    EXPECT_EQ(sent[0].params.at("BeginTime"),
              "00:00&08:15&10:00&12:00&12:30&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00");
    EXPECT_EQ(sent[0].params.at("EndTime"),
              "00:00&08:45&10:00&13:00&14:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00&00:00");
    lab.click(kCancel);
    lab.session().openerReply();

    // Reopening reads period 4 back from the simulated terminal, so the write was stored there.
    lab.press(kAttendTimeButton, 0);
    lab.select(kPeriod, 4);
    EXPECT_EQ(lab.state(kType).at("selected"), 1);
    EXPECT_EQ(lab.state(kBegin).at("text"), "12:30:00");
    EXPECT_EQ(lab.state(kEnd).at("text"), "14:00:00");
    lab.click(kCancel);
    lab.session().openerReply();
}

TEST(AttendTimeDialog, UnknownTypesAndUnreadableTimesLoadEmptySilenceWritesNothing) {
    // Terminal 0 holds an unknown type 3, an unreadable 25:00, a begin time without a leading
    // zero, and an end list one field short. Terminal 1 answers 5035 with result 0, but its
    // connection is closed on code 5036.
    SettingsLab lab({Terminal({{"AttendType", "3&1&2"}, {"BeginTime", "07:00&25:00&8:00"}, {"EndTime", "08:00&09:00"}}),
                     Terminal({}, {{"5035", {{"result", "0"}}}}, {{"tcp_fault", {{"close", true}, {"codes", {5036}}}}})});
    lab.press(kAttendTimeButton, 0);
    // The unknown type loads as 0, and that period's 07:00-08:00 loads as 00:00.
    EXPECT_EQ(lab.state(kType).at("selected"), 0);  // type 3
    EXPECT_EQ(lab.state(kBegin).at("text"), "00:00:00");
    lab.select(kPeriod, 1);
    EXPECT_EQ(lab.state(kType).at("selected"), 1);
    EXPECT_EQ(lab.state(kBegin).at("text"), "00:00:00");  // 25:00 is no time of day
    EXPECT_EQ(lab.state(kEnd).at("text"), "09:00:00");
    lab.select(kPeriod, 2);
    EXPECT_EQ(lab.state(kBegin).at("text"), "08:00:00");
    EXPECT_EQ(lab.state(kEnd).at("text"), "00:00:00");  // the end list is one short
    EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功!"}));
    auto sent = SentCommands(lab, 0, kWrite).at(0).params;
    EXPECT_EQ(sent.at("AttendType"), "0&1&2&0&0&0&0&0&0&0&0&0&0&0&0&0");
    // Period 0 goes back as 00:00 and the unreadable 25:00 as 00:00, while "8:00" keeps its
    // spelling. The 13 remaining fields are 00:00.
    EXPECT_EQ(sent.at("BeginTime"), "00:00&00:00&8:00&" + sixteen("00:00", "00:00").substr(18));
    EXPECT_EQ(sent.at("EndTime"), "00:00&09:00&" + sixteen("00:00", "00:00").substr(12));
    lab.click(kCancel);
    lab.session().openerReply();

    // silence closes the dialog: no table of unused periods is written over the terminal's
    EXPECT_EQ(lab.press(kAttendTimeButton, 1).messages(), (Messages{"版本不支持"}));
    lab.session().openerReply();
    EXPECT_TRUE(SentCommands(lab, 1, kWrite).empty());
}

}  // namespace

namespace {

using namespace attendancetest;

// The terminal's own spellings of a time: without leading zeros, with seconds.
// Overlaps are judged by the times' values and shown as HH:MM; the periods the
// user did not edit go back as the terminal sent them.
TEST(AttendTimeDialog, TimesCompareByValueWhateverTheirSpelling) {
    // Each spelling is a terminal table for periods 0 and 1. The begins and ends are the texts
    // expected back for those two periods after only period 2 is edited.
    struct Spelling {
        const char* name;
        json table;
        const char* begins;  // sent back for periods 0 and 1 when only period 2 was edited
        const char* ends;
    } spellings[] = {
        {"no_leading_zero", {{"AttendType", "1&2"}, {"BeginTime", "8:00&14:00"}, {"EndTime", "13:00&18:00"}},
         "8:00&14:00", "13:00&18:00"},
        {"seconds", {{"AttendType", "1&2"}, {"BeginTime", "08:00:00&14:00:00"}, {"EndTime", "13:00:00&18:00:30"}},
         "08:00:00&14:00:00", "13:00:00&18:00:30"},
    };
    for (const auto& s : spellings) {
        SettingsLab lab({Terminal(s.table)});
        lab.press(kAttendTimeButton, 0);
        // "8:00" and "08:00:00" both load as 08:00:00.
        EXPECT_EQ(lab.state(kBegin).at("text"), "08:00:00") << s.name;
        EXPECT_EQ(lab.state(kEnd).at("text"), "13:00:00") << s.name;
        struct Case {
            Edit edit;
            std::string message;
        } cases[] = {
            {{2, 1, "09:00", "10:00"}, "开始时间09:00和时间段0的时间08:00-13:00重叠，请重新输入"},
            {{2, 1, "15:00", "16:00"}, "开始时间15:00和时间段1的时间14:00-18:00重叠，请重新输入"},
            {{2, 1, "07:00", "19:00"}, "时间07:00-19:00包含时间段0的时间08:00-13:00，请重新输入"},
        };
        // The third and fourth fields hold the times 15:00 and 18:00:30, so overlaps compare
        // values, and the messages show every time as HH:MM.
        for (const auto& c : cases)
            EXPECT_EQ(modify(lab, c.edit).messages(), (Messages{c.message})) << s.name << " " << c.edit.begin;
        EXPECT_EQ(modify(lab, {2, 2, "19:00", "20:00"}).messages(), (Messages{"修改时间段2的时间19:00-20:00为签退状态"}))
            << s.name;
        EXPECT_EQ(lab.click(kOk).messages(), (Messages{"设置成功!"}));
        auto sent = SentCommands(lab, 0, kWrite).at(0).params;
        // The untouched periods go back in the terminal's own spelling, followed by the edit and
        // 13 unused fields.
        EXPECT_EQ(sent.at("BeginTime"), std::string(s.begins) + "&19:00&" + sixteen("00:00", "00:00").substr(18)) << s.name;
        EXPECT_EQ(sent.at("EndTime"), std::string(s.ends) + "&20:00&" + sixteen("00:00", "00:00").substr(18)) << s.name;
        lab.click(kCancel);
        lab.session().openerReply();
    }
}

}  // namespace
