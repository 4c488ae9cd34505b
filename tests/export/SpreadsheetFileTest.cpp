// The workbook: the records a save writes for given cells, loading them back,
// sheet names, grid limits and the failures of loading and saving.
#include <gtest/gtest.h>

#include <sys/stat.h>


#include "BiffWalk.h"
#include "export/Biff8.h"
#include "export/SpreadsheetFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

using namespace xls;
using testsupport::TempDir;
using xlstest::RawRecord;
using xlstest::RecordsOfType;

// Holds the saved workbook stream and the records walked from it, which carry offsets into that
// stream.
struct Saved {
    std::vector<std::uint8_t> stream;
    std::vector<RawRecord> records;
};

// The save is checked with EXPECT, so the test goes on and the walk sees whatever the file holds.
Saved save(SpreadsheetFile& book, const std::string& path) {
    EXPECT_TRUE(book.SaveToFile(path));
    Saved s;
    s.stream = xlstest::ReadWorkbookStream(path);
    s.records = xlstest::WalkRecords(s.stream);
    return s;
}

// The records of sheet i's substream, from its BOF to its EOF.
std::vector<RawRecord> sheetRecords(const Saved& s, int sheet) {
    // Walks every record and keeps only the one substream that belongs to the requested sheet.
    std::vector<RawRecord> out;
    // The counter starts at −1, so the globals BOF makes it 0 and sheet i's BOF makes it i + 1.
    // The records are kept from that BOF through its EOF, until the next BOF.
    int bofs = -1;
    for (const RawRecord& r : s.records) {
        if (r.type == biff::kBof) ++bofs;
        if (bofs == sheet + 1) out.push_back(r);
    }
    return out;
}

std::vector<std::uint16_t> types(const std::vector<RawRecord>& records) {
    std::vector<std::uint16_t> t;
    for (const RawRecord& r : records) t.push_back(r.type);
    return t;
}

TEST(SpreadsheetFile, DefaultWorkbookRecordsInOrder) {
    TempDir dir;
    SpreadsheetFile book;
    // Before CreateNew the workbook has no sheet.
    EXPECT_EQ(book.FirstSheet(), nullptr);
    book.CreateNew();
    ASSERT_NE(book.FirstSheet(), nullptr);
    EXPECT_EQ(book.FirstSheet()->RowCount(), 0u);
    Saved s = save(book, dir.file("empty.xls"));

    // There are 2 + 4 + 21 + 6 + 3 = 36 globals records, ending with BoundSheet, SST and EOF.
    std::vector<std::uint16_t> globals = {biff::kBof, biff::kWindow1};
    globals.insert(globals.end(), 4, biff::kFont);
    globals.insert(globals.end(), 21, biff::kXf);
    globals.insert(globals.end(), 6, biff::kStyle);
    globals.insert(globals.end(), {biff::kBoundSheet, biff::kSst, biff::kEof});
    std::vector<std::uint16_t> sheet = {biff::kBof, biff::kIndex, biff::kDimensions, biff::kWindow2, biff::kEof};
    auto all = globals;
    all.insert(all.end(), sheet.begin(), sheet.end());
    EXPECT_EQ(types(s.records), all);

    // The third-to-last globals record is the BoundSheet, index 33.
    const RawRecord& bound = s.records[globals.size() - 3];
    // The BoundSheet's first field is the stream offset of the sheet's BOF.
    EXPECT_EQ(bound.u32(0), sheetRecords(s, 0)[0].offset);  // the sheet's BOF
    // The name is stored as a count, then a flag, then the characters from byte 8 on.
    EXPECT_EQ(bound.data[6], 6);  // characters
    EXPECT_EQ(bound.data[7], 0);  // flag: 8-bit
    EXPECT_EQ(std::string(bound.data.begin() + 8, bound.data.end()), "Sheet1");
    auto subBof = sheetRecords(s, 0)[0];
    // The sheet substream's BOF has 0x0010 at offset 2, where the globals BOF has 0x0005.
    EXPECT_EQ(subBof.u16(2), 0x0010);
    auto window2 = sheetRecords(s, 0)[3];
    EXPECT_EQ(window2.u16(0), 0x06B6);
    EXPECT_EQ(window2.u16(6), 64);
}

TEST(SpreadsheetFile, IntegerAnd8BitAndWideAbcInOneRow) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    book.CellAt(sheet, 0, 0)->SetInteger(1);
    book.CellAt(sheet, 0, 1)->SetText("abc");
    book.CellAt(sheet, 0, 2)->SetWideText(u"abc");
    Saved s = save(book, dir.file("abc.xls"));

    auto rows = RecordsOfType(s.records, biff::kRow);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].u16(0), 0);  // rw
    EXPECT_EQ(rows[0].u16(2), 0);  // colMic
    // colMac is one past the last column, so three cells at columns 0–2 give 3.
    EXPECT_EQ(rows[0].u16(4), 3);  // colMac
    EXPECT_EQ(rows[0].u16(6), 255);
    auto rk = RecordsOfType(s.records, biff::kRk);
    ASSERT_EQ(rk.size(), 1u);
    // The RK value sits after the row, column and XF fields; the integer 1 encodes as 1 × 4 + 2 =
    // 6.
    EXPECT_EQ(rk[0].u32(6), 6u);
    auto labels = RecordsOfType(s.records, biff::kLabelSst);
    ASSERT_EQ(labels.size(), 2u);
    // The 8-bit and the wide "abc" are separate shared strings, so their indexes differ.
    EXPECT_NE(labels[0].u32(6), labels[1].u32(6));
    auto sst = RecordsOfType(s.records, biff::kSst);
    ASSERT_EQ(sst.size(), 1u);
    EXPECT_EQ(sst[0].u32(0), 2u);  // total
    EXPECT_EQ(sst[0].u32(4), 2u);  // unique
    std::vector<std::uint8_t> strings(sst[0].data.begin() + 8, sst[0].data.end());
    // Each string is its character count, then a flag byte (0 for 8-bit, 1 for wide), then its
    // characters, with two bytes per wide character.
    EXPECT_EQ(strings, (std::vector<std::uint8_t>{3, 0, 0, 'a', 'b', 'c', 3, 0, 1, 'a', 0, 'b', 0, 'c', 0}));

    SpreadsheetFile back;
    ASSERT_TRUE(back.LoadFile(dir.file("abc.xls")));
    const SheetTable& t = back.Sheet(0);
    EXPECT_EQ(t.RowCount(), 1u);
    EXPECT_EQ(t.ColumnCount(), 3u);
    EXPECT_EQ(t.Find(0, 0)->integer(), 1);
    EXPECT_EQ(t.Find(0, 1)->kind(), SheetCell::Kind::Text);
    EXPECT_EQ(t.Find(0, 1)->storedText(), "abc");
    EXPECT_EQ(t.Find(0, 2)->wideText(), u"abc");
}

TEST(SpreadsheetFile, AdjacentIntegersBecomeOneMulRk) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    for (int c = 0; c < 3; ++c) book.CellAt(sheet, 0, c)->SetInteger(10 + c);
    book.CellAt(sheet, 0, 4)->SetInteger(-7);  // alone after a gap
    Saved s = save(book, dir.file("mulrk.xls"));
    auto mulrk = RecordsOfType(s.records, biff::kMulRk);
    ASSERT_EQ(mulrk.size(), 1u);
    // The size is 4 bytes of row and first column, 6 bytes per value (XF and RK), and 2 bytes of
    // last column: 24 in all.
    EXPECT_EQ(mulrk[0].data.size(), 4u + 3 * 6 + 2);
    EXPECT_EQ(mulrk[0].u16(2), 0);   // first column
    EXPECT_EQ(mulrk[0].u16(22), 2);  // last column
    // The first RK follows the 4 leading bytes and its own 2-byte XF, at offset 6; the third RK
    // lies two values later, at offset 18.
    EXPECT_EQ(mulrk[0].u32(6), 10u * 4 + 2);
    EXPECT_EQ(mulrk[0].u32(18), 12u * 4 + 2);
    auto rk = RecordsOfType(s.records, biff::kRk);
    ASSERT_EQ(rk.size(), 1u);
    // Column 3 is empty, so the integer at column 4 cannot join the run and becomes its own RK
    // record.
    EXPECT_EQ(rk[0].u16(2), 4);

    SpreadsheetFile back;
    ASSERT_TRUE(back.LoadFile(dir.file("mulrk.xls")));
    EXPECT_EQ(back.Sheet(0).Find(0, 2)->integer(), 12);
    EXPECT_EQ(back.Sheet(0).Find(0, 4)->integer(), -7);
    EXPECT_EQ(back.Sheet(0).Find(0, 3), nullptr) << "an empty cell is not stored";
}

TEST(SpreadsheetFile, OneSharedStringForTheSameTextIn100Rows) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    for (int r = 0; r < 100; ++r) book.CellAt(*book.FirstSheet(), r, 0)->SetWideText(u"签到");
    Saved s = save(book, dir.file("same.xls"));
    auto sst = RecordsOfType(s.records, biff::kSst);
    ASSERT_EQ(sst.size(), 1u);
    // The SST counts 100 uses of one unique string.
    EXPECT_EQ(sst[0].u32(0), 100u);
    EXPECT_EQ(sst[0].u32(4), 1u);
}

// Row blocks of 32 rows: each DBCell gives the distance back to its block's
// first Row record and between the rows' first cell records; the Index lists
// every DBCell's stream position.
TEST(SpreadsheetFile, ThirtyThreeRowsMakeTwoBlocks) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    for (int r = 0; r < 33; ++r) {
        book.CellAt(sheet, r, 0)->SetInteger(r);
        book.CellAt(sheet, r, 1)->SetText("card" + std::to_string(r));
    }
    Saved s = save(book, dir.file("33.xls"));
    auto records = sheetRecords(s, 0);
    auto index = RecordsOfType(records, biff::kIndex);
    auto dbcells = RecordsOfType(records, biff::kDbCell);
    ASSERT_EQ(index.size(), 1u);
    ASSERT_EQ(dbcells.size(), 2u);
    // rwMac is one past the last row, and the DBCell positions follow the 16 fixed bytes.
    EXPECT_EQ(index[0].u32(4), 0u);   // rwMic
    EXPECT_EQ(index[0].u32(8), 33u);  // rwMac
    ASSERT_EQ(index[0].data.size(), 16u + 2 * 4);
    EXPECT_EQ(index[0].u32(16), dbcells[0].offset);
    EXPECT_EQ(index[0].u32(20), dbcells[1].offset);
    auto dims = RecordsOfType(records, biff::kDimensions)[0];
    // The Dimensions record gives a row count of 33 and one past the last column, 2.
    EXPECT_EQ(dims.u32(4), 33u);
    EXPECT_EQ(dims.u16(10), 2);

    // check each block against the records actually written
    std::size_t block = 0;
    // rowStarts holds the block's Row record offsets, and firstCells holds the offset of each
    // row's first cell record.
    std::vector<std::size_t> rowStarts, firstCells;
    // No row in this test reaches 0xFFFF, so the first cell record always starts a new row.
    std::uint16_t lastRow = 0xFFFF;
    for (const RawRecord& r : records) {
        if (r.type == biff::kRow) rowStarts.push_back(r.offset);
        if (r.type == biff::kRk || r.type == biff::kLabelSst) {
            if (r.u16(0) != lastRow) firstCells.push_back(r.offset);
            lastRow = r.u16(0);
        }
        if (r.type != biff::kDbCell) continue;
        const RawRecord& db = dbcells[block++];
        // The DBCell's first field is the distance from the block's first Row record to the DBCell
        // itself.
        EXPECT_EQ(db.u32(0), r.offset - rowStarts.front());
        ASSERT_EQ(db.data.size(), 4 + 2 * rowStarts.size());
        for (std::size_t i = 0; i < rowStarts.size(); ++i) {
            // The first row's distance is counted from one Row record's length, 20 bytes, past the
            // block's first Row record. Each later row is counted from the previous row's first
            // cell.
            std::size_t from = i == 0 ? rowStarts[0] + 20 : firstCells[i - 1];
            EXPECT_EQ(db.u16(4 + 2 * i), firstCells[i] - from) << "block " << block << " row " << i;
        }
        // block was already incremented, so block 1 is the first block of 32 rows and block 2
        // holds the one remaining row.
        EXPECT_EQ(rowStarts.size(), block == 1 ? 32u : 1u);
        rowStarts.clear();
        firstCells.clear();
    }
}

TEST(SpreadsheetFile, ShortStreamInTheMiniStreamLongerInRegularSectors) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    ASSERT_TRUE(book.RenameFirstSheet(u"打卡记录表"));
    const char16_t* header[] = {u"序号", u"卡号", u"持卡人", u"出勤状态", u"时间"};
    for (int c = 0; c < 5; ++c) book.CellAt(*book.FirstSheet(), 0, c)->SetWideText(header[c]);
    ASSERT_TRUE(book.SaveToFile(dir.file("header.xls")));
    // Directory entry 1 is the workbook stream. A header-only save is between 500 and 4096 bytes.
    const auto& entry = book.container().directory().at(1);
    EXPECT_GT(entry.size, 500u);
    EXPECT_LT(entry.size, 4096u);
    // The nonzero size of entry 0 shows the stream went into the mini stream.
    EXPECT_GT(book.container().directory()[0].size, 0u);  // the mini stream exists

    for (int r = 1; r <= 300; ++r) book.CellAt(*book.FirstSheet(), r, 0)->SetInteger(r);
    ASSERT_TRUE(book.SaveToFile(dir.file("rows.xls")));
    // The same book saved again with 300 more rows crosses 4096 bytes; entry 0's size of 0 then
    // shows that no mini stream is written.
    EXPECT_GE(book.container().directory().at(1).size, 4096u);
    EXPECT_EQ(book.container().directory()[0].size, 0u);
    SpreadsheetFile back;
    ASSERT_TRUE(back.LoadFile(dir.file("rows.xls")));
    // The count of 301 is the header row plus 300 integer rows.
    EXPECT_EQ(back.Sheet(0).RowCount(), 301u);
    EXPECT_EQ(back.Sheet(0).Find(300, 0)->integer(), 300);
}

TEST(SpreadsheetFile, LargeSharedStringTableLoadsBackUnchanged) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    std::u16string longWide(5000, u'长');
    for (int r = 0; r < 600; ++r) {
        book.CellAt(sheet, r, 0)->SetText("2024-05-04 09:30:" + std::to_string(r));
        book.CellAt(sheet, r, 1)->SetWideText(u"张" + std::u16string(r % 40, u'三'));
    }
    book.CellAt(sheet, 600, 0)->SetWideText(longWide);
    // The 5000 wide characters (10000 bytes) and the 20000-byte text cannot fit in the SST record
    // alone, so it must be followed directly by a CONTINUE record.
    book.CellAt(sheet, 600, 1)->SetText(std::string(20000, 'x'));
    Saved s = save(book, dir.file("sst.xls"));
    auto sst = std::find_if(s.records.begin(), s.records.end(), [](auto& r) { return r.type == biff::kSst; });
    ASSERT_NE(sst, s.records.end());
    ASSERT_EQ((sst + 1)->type, biff::kContinue);

    SpreadsheetFile back;
    ASSERT_TRUE(back.LoadFile(dir.file("sst.xls")));
    EXPECT_TRUE(back.Sheet(0) == sheet);
}

// The largest row block a sheet can have: 32 full rows of 256 Number cells,
// then full rows of texts and of integers, written through the save's window.
TEST(SpreadsheetFile, FullWidthBlocksLoadBackUnchanged) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    for (std::uint32_t r = 0; r < 96; ++r)
        for (std::uint32_t c = 0; c < biff::kMaxColumns; ++c) {
            SheetCell* cell = book.CellAt(sheet, r, c);
            // Every Float cell is written as a Number record, even whole-valued ones such as row
            // 2, column 0, which holds 2001.
            if (r < 40) cell->SetFloat(r * 1000.5 + c);
            else if (r < 70) cell->SetText(std::to_string(r * 300 + c));
            else cell->SetInteger(static_cast<std::int32_t>(r * 300 + c));
        }
    Saved s = save(book, dir.file("full.xls"));
    EXPECT_EQ(RecordsOfType(s.records, biff::kNumber).size(), 40u * 256);
    // 96 rows make three blocks of 32, so there are three DBCells.
    EXPECT_EQ(RecordsOfType(s.records, biff::kDbCell).size(), 3u);
    SpreadsheetFile back;
    ASSERT_TRUE(back.LoadFile(dir.file("full.xls")));
    EXPECT_TRUE(back.Sheet(0) == sheet);
}

TEST(SpreadsheetFile, SaveLoadSaveGivesTheSameCellsAndBytes) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    ASSERT_TRUE(book.RenameFirstSheet(u"用户信息表"));
    SheetTable& sheet = *book.FirstSheet();
    for (int r = 0; r < 70; ++r) {
        book.CellAt(sheet, r, 0)->SetInteger(r * 1000 - 5);
        book.CellAt(sheet, r, 1)->SetText(std::to_string(100000 + r));
        book.CellAt(sheet, r, 2)->SetWideText(r % 2 ? u"王五" : u"李四");
    }
    // The float at row 80 follows ten rows with no cells after row 69.
    book.CellAt(sheet, 80, 3)->SetFloat(2.5);
    Saved first = save(book, dir.file("1.xls"));

    SpreadsheetFile loaded;
    ASSERT_TRUE(loaded.LoadFile(dir.file("1.xls")));
    EXPECT_TRUE(loaded.Sheet(0) == sheet);
    ASSERT_NE(loaded.FindSheet(u"用户信息表"), nullptr);
    Saved second = save(loaded, dir.file("2.xls"));
    // Loading and saving again reproduces every byte, the wide sheet name included.
    EXPECT_TRUE(first.stream == second.stream);
}

TEST(SpreadsheetFile, NumbersOutsideRkRangeAreWrittenAsNumber) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    // 536870912 is one past the largest RK integer, and the next line uses the smallest int32.
    book.CellAt(sheet, 0, 0)->SetInteger(536870912);
    book.CellAt(sheet, 0, 1)->SetInteger(-2147483647 - 1);
    book.CellAt(sheet, 0, 2)->SetFloat(0.1);
    Saved s = save(book, dir.file("n.xls"));
    EXPECT_EQ(RecordsOfType(s.records, biff::kNumber).size(), 3u);
    SpreadsheetFile back;
    ASSERT_TRUE(back.LoadFile(dir.file("n.xls")));
    EXPECT_EQ(back.Sheet(0).Find(0, 0)->number(), 536870912.0);
    EXPECT_EQ(back.Sheet(0).Find(0, 1)->number(), -2147483648.0);
    // All three values come back exactly as doubles.
    EXPECT_EQ(back.Sheet(0).Find(0, 2)->number(), 0.1);
}

TEST(SpreadsheetFile, SheetNamesAreFoundAsWideTextOnly) {
    SpreadsheetFile book;
    EXPECT_FALSE(book.RenameFirstSheet(u"x"));  // no sheet yet
    book.CreateNew();
    // FindSheet matches only wide names, so the 8-bit default "Sheet1" is not found and does not
    // block a wide "Sheet1".
    EXPECT_EQ(book.FindSheet(u"Sheet1"), nullptr);  // the default name is 8-bit text
    EXPECT_TRUE(book.RenameFirstSheet(u"Sheet1"));  // so it does not conflict
    EXPECT_EQ(book.FindSheet(u"Sheet1"), book.FirstSheet());
    EXPECT_FALSE(book.RenameFirstSheet(u"Sheet1"));  // already in use
    EXPECT_TRUE(book.RenameFirstSheet(u"打卡记录表"));
    EXPECT_EQ(book.FindSheet(u"打卡记录表"), book.FirstSheet());
    EXPECT_EQ(book.FindSheet(u"Sheet1"), nullptr);
    // The refused names are the empty name, names containing '/', ':', '[', ']' or '?', and a name
    // of 32 characters; 31 characters are accepted.
    for (const char16_t* bad : {u"", u"a/b", u"a:b", u"x[1]", u"what?", u"0123456789012345678901234567890X"})
        EXPECT_FALSE(book.RenameFirstSheet(bad)) << int(std::u16string_view(bad).size());
    EXPECT_TRUE(book.RenameFirstSheet(std::u16string(31, u'表')));
}

TEST(SpreadsheetFile, CellAtEnlargesTheGridWithinTheLimits) {
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    ASSERT_NE(book.CellAt(sheet, 4, 2), nullptr);
    // The grid grows to cover the index plus one in each direction.
    EXPECT_EQ(sheet.RowCount(), 5u);
    EXPECT_EQ(sheet.ColumnCount(), 3u);
    EXPECT_NE(book.CellAt(sheet, 65535, 255), nullptr);
    // Row 65536 and column 256 lie past the limits; they return null and leave the counts as they
    // were.
    EXPECT_EQ(book.CellAt(sheet, 65536, 0), nullptr);
    EXPECT_EQ(book.CellAt(sheet, 0, 256), nullptr);
    EXPECT_EQ(sheet.RowCount(), 65536u);
    EXPECT_EQ(sheet.ColumnCount(), 256u);
    SheetCell* cell = book.CellAt(sheet, 1, 1);
    cell->SetText("x");
    cell->SetText("");
    // Setting empty text, 8-bit or wide, leaves the cell empty.
    EXPECT_TRUE(cell->empty());
    cell->SetWideText(u"");
    EXPECT_TRUE(cell->empty());
}

TEST(SpreadsheetFile, LoadAndSaveFailures) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    book.CellAt(*book.FirstSheet(), 0, 0)->SetInteger(42);
    EXPECT_FALSE(book.LoadFile(dir.file("absent.xls")));
    xlstest::WriteBytes(dir.file("not.xls"), std::vector<std::uint8_t>(4096, 'x'));
    EXPECT_FALSE(book.LoadFile(dir.file("not.xls")));
    // A failed load leaves the workbook as it was.
    ASSERT_EQ(book.SheetCount(), 1u);  // unchanged
    EXPECT_EQ(book.FirstSheet()->Find(0, 0)->integer(), 42);
    EXPECT_FALSE(book.SaveToFile(dir.file("no/such/folder.xls")));

    // a text no shared string can hold is refused before the file is touched
    ASSERT_TRUE(book.SaveToFile(dir.file("keep.xls")));
    auto before = xlstest::ReadBytes(dir.file("keep.xls"));
    // A 65536-byte text is refused and the existing file keeps its bytes; one byte less is
    // accepted on the next save.
    book.CellAt(*book.FirstSheet(), 1, 0)->SetText(std::string(65536, 'a'));
    EXPECT_FALSE(book.SaveToFile(dir.file("keep.xls")));
    EXPECT_EQ(xlstest::ReadBytes(dir.file("keep.xls")), before);
    book.CellAt(*book.FirstSheet(), 1, 0)->SetText(std::string(65535, 'a'));
    EXPECT_TRUE(book.SaveToFile(dir.file("keep.xls")));
}

TEST(SpreadsheetFile, ASaveThatFailsOnAFullDiskKeepsTheEarlierWorkbook) {
    TempDir dir;
    const std::string path = dir.file("records.xls");
    SpreadsheetFile book;
    book.CreateNew();
    SheetTable& sheet = *book.FirstSheet();
    book.CellAt(sheet, 0, 0)->SetWideText(u"卡号");
    book.CellAt(sheet, 1, 0)->SetInteger(7);
    ASSERT_TRUE(book.SaveToFile(path));
    const auto before = xlstest::ReadBytes(path);

    // the export appends rows and saves again; the disk fills up on the way
    for (int r = 2; r < 3000; ++r) book.CellAt(sheet, r, 1)->SetText("00" + std::to_string(r));
    // The file size cap is the earlier file's size plus 4096 bytes, so the larger save fails
    // partway.
    EXPECT_FALSE(testsupport::RunWithFileSizeLimit(before.size() + 4096, [&] { return book.SaveToFile(path); }));
    EXPECT_EQ(xlstest::ReadBytes(path), before);
    SpreadsheetFile reloaded;
    ASSERT_TRUE(reloaded.LoadFile(path));
    EXPECT_EQ(reloaded.FirstSheet()->Find(1, 0)->integer(), 7);
    // The directory still holds only the workbook, so no temporary file is left behind.
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
}

TEST(SpreadsheetFile, AWorkbookGetsTheModeTheUmaskGives) {
    TempDir dir;
    SpreadsheetFile book;
    book.CreateNew();
    // The old mask is restored before any assertion can return, so the tests that follow keep the
    // process umask.
    mode_t earlier = ::umask(077);
    bool saved = book.SaveToFile(dir.file("private.xls"));
    ::umask(earlier);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("private.xls").c_str(), &st), 0);
    // With umask 077 the file gets owner read and write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
