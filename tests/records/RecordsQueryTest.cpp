// The attendance query (filter, names, groups, order) and the exports'
// files, without a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "records/AttendQuery.h"
#include "records/ExportTables.h"
#include "records/RecordsExport.h"
#include "devsim/RecordFiles.h"
#include "export/WideText.h"
#include "support/TempDir.h"

namespace {

using namespace records;

// Times of the terminal's count: noon and later of 2018-05-01..03 in UTC.
constexpr std::int32_t kMay1 = 1525132800 + 28800;
// Tests AttendQuery and the workbook export without a device. run() feeds AttendInfoBytes through
// ReadAttendInfo into an AttendQuery built from the ticked cards and date strings, then returns
// finish(). The query tests cover the inclusive date filter, grouping by card, and the name each
// card takes. The export tests write tables through ExportWorkbooks with a frozen clock and read
// them back with xls::SpreadsheetFile. kDay is one day in seconds.
constexpr std::int32_t kDay = 86400;

class RecordsQuery : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        // tzset makes this process's local-time functions use TZ=UTC at once, because the query
        // formats times in-process.
        tzset();
    }
    AttendResult run(const std::vector<TickedPerson>& ticked, const std::string& begin, const std::string& end,
                     const std::vector<devsim::SwipeRow>& swipes) {
        AttendQuery query(ticked, begin, end);
        // ReadAttendInfo passes each decoded record to add. Every record is added before finish().
        ReadAttendInfo(devsim::AttendInfoBytes(swipes), [&query](const AttendFileRecord& r) { query.add(r); });
        return query.finish();
    }
    std::vector<devsim::SwipeRow> swipes = {
        {kMay1 + 100, "B2", 1},     {kMay1 + 200, "A1", 2},         {kMay1 + kDay, "A1", 1},
        {kMay1 + 2 * kDay - 1, "A1", 3}, {0, "A1", 1},                {kMay1 + 300, "C3", 1},
        {kMay1 + 2 * kDay, "B2", 2}, {kMay1 - 1, "A1", 1},
    };
};

TEST_F(RecordsQuery, NothingTickedFindsNothing) {
    EXPECT_TRUE(run({}, "2018-05-01", "2018-05-03", swipes).empty());
}

TEST_F(RecordsQuery, DateRangeIsInclusiveAndOrdered) {
    struct Case {
        const char* begin;
        const char* end;
        std::size_t kept;
    } cases[] = {
        {"2018-05-01", "2018-05-01", 2},  // A1 at 00:03:20 and B2 at 00:01:40
        {"2018-04-30", "2018-04-30", 1},  // the second before May
        {"2018-05-01", "2018-05-03", 5},
        {"2018-05-02", "2018-05-01", 0},  // begin after end
        {"", "2018-05-03", 0},
    };
    // With A1 and B2 ticked, 05-01..05-03 keeps 5 of their 7 swipes: the time-0 swipe is never
    // kept, and kMay1 - 1 falls on April 30. An empty begin finds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(run({{"A1", "a"}, {"B2", "b"}}, c.begin, c.end, swipes).size(), c.kept) << c.begin << ".." << c.end;
}

TEST_F(RecordsQuery, GroupsByCardNewestFirstUnderTheLastTickedName) {
    // A1 is ticked twice and the later name wins. The A1 group comes first although B2 is ticked
    // first.
    AttendResult r = run({{"B2", "Bea"}, {"A1", "first"}, {"A1", "later"}}, "1970-01-01", "2038-01-01", swipes);
    ASSERT_EQ(r.size(), 6u);  // the record at time 0 is never kept, C3 is not ticked
    std::vector<std::string> cards, times;
    for (std::size_t i = 0; i < r.size(); ++i) {
        cards.push_back(r.card(i));
        times.emplace_back(r.time(i));
    }
    EXPECT_EQ(cards, (std::vector<std::string>{"A1", "A1", "A1", "A1", "B2", "B2"}));
    // Within a card the newest swipe comes first. A1's kMay1 + 2 * kDay - 1 is 2018-05-02
    // 23:59:59, and kMay1 - 1 is the last second of April 30.
    EXPECT_EQ(times, (std::vector<std::string>{"2018-05-02 23:59:59", "2018-05-02 00:00:00", "2018-05-01 00:03:20",
                                                "2018-04-30 23:59:59", "2018-05-03 00:00:00", "2018-05-01 00:01:40"}));
    EXPECT_EQ(r.name(0), "later");
    EXPECT_EQ(r.name(5), "Bea");
    // State 3 maps to an empty status, 1 to 签到 and 2 to 签退.
    EXPECT_EQ(r.state(0), "");
    EXPECT_EQ(r.state(1), "签到");
    EXPECT_EQ(r.state(2), "签退");
}

// A clock stuck in one second, as a fast export sees it.
std::time_t sameSecond() { return 1525170615; }  // 2018-05-01 10:30:15 UTC

TEST_F(RecordsQuery, ExportSplitsEveryFiftyThousandRowsUnderDistinctNames) {
    std::vector<devsim::SwipeRow> many;
    // Cards alternate, one name is Chinese, and all 100001 swipes fall within the dates.
    for (int j = 0; j < 100001; ++j) many.push_back({kMay1 + j, j % 2 ? "A1" : "B2", 1});
    AttendResult result = run({{"A1", "张三"}, {"B2", "Bob"}}, "2018-05-01", "2018-05-03", many);
    ASSERT_EQ(result.size(), 100001u);
    testsupport::TempDir dir;
    // The frozen clock gives every part the same stamp, so the parts after the first take _2 and
    // _3.
    ExportOutcome out = ExportWorkbooks(dir.file("list.xls"), AttendanceTable(result), sameSecond);
    ASSERT_TRUE(out.ok);
    const std::string base = dir.file("list.xls") + "_2018-05-01_103015";
    EXPECT_EQ(out.files, (std::vector<std::string>{base + ".xls", base + "_2.xls", base + "_3.xls"}));
    EXPECT_EQ(ExportMessage(out), "向" + base + "_3.xls写入数据成功!");

    std::int32_t number = 0;
    for (std::size_t f = 0; f < 3; ++f) {
        xls::SpreadsheetFile book;
        ASSERT_TRUE(book.LoadFile(out.files[f]));
        xls::SheetTable* sheet = book.FirstSheet();
        ASSERT_TRUE(sheet);
        // The first two files hold a header plus 50000 rows, the third a header plus one. Numbers
        // continue across the files.
        ASSERT_EQ(sheet->RowCount(), f < 2 ? 50001u : 2u);
        EXPECT_EQ(book.CellAt(*sheet, 0, 4)->wideText(), u"时间");
        for (std::uint32_t r = 1; r < sheet->RowCount(); ++r) ASSERT_EQ(book.CellAt(*sheet, r, 0)->integer(), ++number);
    }
    EXPECT_EQ(number, 100001);

    // a file of the same name from before is neither appended to nor replaced
    ExportOutcome again = ExportWorkbooks(dir.file("list.xls"), PersonnelTable({{3, "C", "Cy"}}), sameSecond);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.files, std::vector<std::string>{base + "_4.xls"});
}

TEST_F(RecordsQuery, PersonnelExportColumns) {
    // Number -2 checks that signed numbers are kept. Card 1001 is stored as text, not as a number.
    std::vector<UserInfoRecord> persons = {{7, "1001", "一二三四五六七八九十"}, {-2, "X9", "Ann"}};
    testsupport::TempDir dir;
    ExportOutcome out = ExportWorkbooks(dir.file("p"), PersonnelTable(persons), sameSecond);
    ASSERT_TRUE(out.ok);
    xls::SpreadsheetFile book;
    ASSERT_TRUE(book.LoadFile(out.files.at(0)));
    xls::SheetTable* sheet = book.FindSheet(u"用户信息表");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->RowCount(), 3u);
    EXPECT_EQ(book.CellAt(*sheet, 0, 2)->wideText(), u"持卡人姓名");
    EXPECT_EQ(book.CellAt(*sheet, 1, 0)->integer(), 7);
    EXPECT_EQ(book.CellAt(*sheet, 1, 1)->storedText(), "1001");
    EXPECT_EQ(book.CellAt(*sheet, 1, 2)->wideText(), u"一二三四五六七八九十");
    EXPECT_EQ(book.CellAt(*sheet, 2, 0)->integer(), -2);
}

TEST_F(RecordsQuery, ExportIntoAFolderThatIsMissingFails) {
    testsupport::TempDir dir;
    // The parent folder does not exist, so no workbook can be created.
    ExportOutcome out = ExportWorkbooks(dir.file("no/such/list"), PersonnelTable({{1, "1", "a"}}), sameSecond);
    EXPECT_FALSE(out.ok);
    std::string message = ExportMessage(out);
    // The failure message carries the attempted file name and the system's error text.
    EXPECT_TRUE(message.starts_with("向Excel写入数据失败! " + dir.file("no/such/list_"))) << message;
    EXPECT_TRUE(message.ends_with(".xls: No such file or directory")) << message;
}

}  // namespace
