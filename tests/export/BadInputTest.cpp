// Damaged files: a cyclic chain, sectors and sizes beyond the file, truncated
// files, records and strings running past their ends. Loading gives false or
// a partial workbook, and never reads out of bounds (this suite also runs
// under AddressSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "BiffWalk.h"
#include "export/Biff8.h"
#include "export/CompoundDocument.h"
#include "export/SpreadsheetFile.h"
#include "support/TempDir.h"

namespace {

using namespace xls;
using testsupport::TempDir;
using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
    return b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | std::uint32_t(b.at(at + 3)) << 24;
}
std::size_t sectorOffset(std::uint32_t n) { return 512 * (std::size_t(n) + 1); }

// A saved workbook of rows x (integer, 8-bit text, wide text).
SpreadsheetFile makeBook(int rows) {
    SpreadsheetFile book;
    book.CreateNew();
    book.RenameFirstSheet(u"用户信息表");
    for (int r = 0; r < rows; ++r) {
        book.CellAt(*book.FirstSheet(), r, 0)->SetInteger(r);
        book.CellAt(*book.FirstSheet(), r, 1)->SetText("card" + std::to_string(r));
        book.CellAt(*book.FirstSheet(), r, 2)->SetWideText(u"张三");
    }
    return book;
}

Bytes savedBytes(SpreadsheetFile& book, const TempDir& dir) {
    EXPECT_TRUE(book.SaveToFile(dir.file("base.xls")));
    return xlstest::ReadBytes(dir.file("base.xls"));
}

// A container holding the given bytes as its "Workbook" stream.
Bytes containerWith(const Bytes& stream, const TempDir& dir) {
    CompoundDocument doc;
    EXPECT_TRUE(doc.Create(dir.file("stream.xls")) && doc.CreateStream("Workbook") && doc.WriteStream("Workbook", stream) &&
                doc.Close());
    return xlstest::ReadBytes(dir.file("stream.xls"));
}

TEST(BadInput, ContainerDamageIsRefusedAndLeavesTheWorkbookAlone) {
    TempDir dir;
    SpreadsheetFile regularBook = makeBook(300), miniBook = makeBook(2);
    const Bytes regular = savedBytes(regularBook, dir);  // stream from sector 2 on
    const Bytes mini = savedBytes(miniBook, dir);
    ASSERT_EQ(get32(regular, 1024 + 128 + 116), 2u);
    const std::uint32_t miniFat = get32(mini, 60);
    const std::size_t fat = sectorOffset(0), directory = sectorOffset(1), stream = directory + 128;

    struct Case {
        const char* name;
        const Bytes* base;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"cyclic stream chain", &regular, [&](Bytes& b) { put32(b, fat + 4 * 3, 2); }},
        {"stream chain ends early", &regular, [&](Bytes& b) { put32(b, fat + 4 * 3, cfb::kEndOfChain); }},
        {"stream chain through a free sector", &regular, [&](Bytes& b) { put32(b, fat + 4 * 2, cfb::kFreeSect); }},
        {"cyclic directory chain", &regular, [&](Bytes& b) { put32(b, fat + 4 * 1, 1); }},
        {"stream start beyond the file", &regular, [&](Bytes& b) { put32(b, stream + 116, 0x00FFFFFF); }},
        {"stream larger than the file", &regular, [&](Bytes& b) { put32(b, stream + 120, 0x7FFFFFF0); }},
        {"directory beyond the file", &regular, [&](Bytes& b) { put32(b, 48, 100000); }},
        {"FAT sector beyond the file", &regular, [&](Bytes& b) { put32(b, 76, 100000); }},
        {"more FAT sectors than the file", &regular, [&](Bytes& b) { put32(b, 44, 0x7FFFFFFF); }},
        {"DIFAT chain loops", &regular,
         [&](Bytes& b) {
             put32(b, 44, 200);
             put32(b, 68, 0);  // the FAT sector read as a DIFAT sector links to itself
             put32(b, fat + 508, 0);
         }},
        {"cyclic mini chain", &mini, [&](Bytes& b) { put32(b, sectorOffset(miniFat) + 4, 0); }},
        {"mini sector beyond the mini stream", &mini, [&](Bytes& b) { put32(b, stream + 116, 5000); }},
        {"mini stream beyond the file", &mini, [&](Bytes& b) { put32(b, directory + 116, 90000); }},
        {"no Workbook stream", &mini, [&](Bytes& b) { b.at(stream) = 'X'; }},
        {"sector shift 7", &mini, [&](Bytes& b) { b.at(30) = 7; }},
        {"byte order", &mini, [&](Bytes& b) { b.at(28) = 0xFF; }},
    };
    for (const Case& c : cases) {
        Bytes bytes = *c.base;
        c.damage(bytes);
        SpreadsheetFile book = makeBook(1);
        EXPECT_FALSE(book.LoadMemory(bytes)) << c.name;
        ASSERT_EQ(book.SheetCount(), 1u) << c.name;
        EXPECT_EQ(book.FirstSheet()->RowCount(), 1u) << c.name;
        xlstest::WriteBytes(dir.file("damaged.xls"), bytes);
        EXPECT_FALSE(book.LoadFile(dir.file("damaged.xls"))) << c.name;
    }
}

// Every cut of a file either fails or, when only padding went, loads it whole.
TEST(BadInput, TruncatedFilesFailOrLoadWhole) {
    TempDir dir;
    for (int rows : {3, 120}) {
        SpreadsheetFile original = makeBook(rows);
        const Bytes full = savedBytes(original, dir);
        for (std::size_t size = 0; size < full.size(); size += (size < 1100 ? 1 : 97)) {
            SpreadsheetFile book;
            if (book.LoadMemory(std::span(full).first(size))) {
                ASSERT_EQ(book.SheetCount(), 1u) << size;
                EXPECT_TRUE(book.Sheet(0) == original.Sheet(0)) << "cut at " << size;
            }
        }
    }
}

TEST(BadInput, DamagedStreamsEndTheLoadKeepingWhatCameBefore) {
    TempDir dir;
    SpreadsheetFile book = makeBook(40);
    ASSERT_TRUE(book.SaveToFile(dir.file("base.xls")));
    const Bytes stream = xlstest::ReadWorkbookStream(dir.file("base.xls"));
    auto records = xlstest::WalkRecords(stream);
    auto first = [&](std::uint16_t type) {
        return *std::find_if(records.begin(), records.end(), [&](auto& r) { return r.type == type; });
    };
    const std::size_t sheetStart = first(biff::kIndex).offset - 20;  // the sheet's BOF
    const Bytes globals(stream.begin(), stream.begin() + sheetStart);
    const Bytes sheet(stream.begin() + sheetStart, stream.end());

    {  // a shared string longer than its record
        Bytes s = stream;
        s.at(first(biff::kSst).offset + 4 + 8) = 0xFF;
        s.at(first(biff::kSst).offset + 4 + 9) = 0xFF;
        SpreadsheetFile b;
        EXPECT_FALSE(b.LoadMemory(containerWith(s, dir)));
        EXPECT_EQ(b.SheetCount(), 0u);
    }
    {  // a second sheet cut in its middle: the first stays whole
        Bytes s = globals;
        s.insert(s.end(), sheet.begin(), sheet.end());
        s.insert(s.end(), sheet.begin(), sheet.begin() + sheet.size() / 2);
        SpreadsheetFile b;
        EXPECT_FALSE(b.LoadMemory(containerWith(s, dir)));
        ASSERT_EQ(b.SheetCount(), 2u);
        EXPECT_TRUE(b.Sheet(0) == book.Sheet(0));
        EXPECT_EQ(b.Sheet(1).Find(0, 0)->integer(), 0);
    }
    {  // a cell record shorter than its layout
        Bytes s = stream;
        auto rk = first(biff::kRk);
        s.at(rk.offset + 2) = 3;  // 3 data bytes, the rest read as the next record
        SpreadsheetFile b;
        EXPECT_FALSE(b.LoadMemory(containerWith(s, dir)));
    }
    {  // a LabelSST pointing past the table leaves its cell empty
        Bytes s = stream;
        put32(s, first(biff::kLabelSst).offset + 4 + 6, 999999);
        SpreadsheetFile b;
        ASSERT_TRUE(b.LoadMemory(containerWith(s, dir)));
        EXPECT_EQ(b.Sheet(0).Find(0, 1), nullptr) << "no cell is stored for it";
        EXPECT_EQ(b.Sheet(0).Find(1, 1)->storedText(), "card1");
    }
    {  // a stream of zeros and one that is only a BOF
        SpreadsheetFile b;
        EXPECT_TRUE(b.LoadMemory(containerWith(Bytes(5000, 0), dir)));
        EXPECT_EQ(b.SheetCount(), 0u);
        EXPECT_FALSE(b.LoadMemory(containerWith(Bytes(stream.begin(), stream.begin() + 20), dir)));
    }
}

// A chart substream between two sheets is passed over as a whole.
TEST(BadInput, OtherSubstreamsAreSkippedWhole) {
    TempDir dir;
    SpreadsheetFile book = makeBook(5);
    ASSERT_TRUE(book.SaveToFile(dir.file("base.xls")));
    const Bytes stream = xlstest::ReadWorkbookStream(dir.file("base.xls"));
    auto records = xlstest::WalkRecords(stream);
    auto index = std::find_if(records.begin(), records.end(), [](auto& r) { return r.type == biff::kIndex; });
    const std::size_t sheetStart = index->offset - 20;
    Bytes chart(stream.begin() + sheetStart, stream.begin() + sheetStart + 20);
    chart.at(6) = 0x20;  // BOF of a chart
    Bytes noise = {0x33, 0x10, 2, 0, 1, 0, 0x0A, 0, 0, 0};  // a chart record, then EOF
    chart.insert(chart.end(), noise.begin(), noise.end());
    Bytes s(stream.begin(), stream.begin() + sheetStart);
    s.insert(s.end(), chart.begin(), chart.end());
    s.insert(s.end(), stream.begin() + sheetStart, stream.end());
    SpreadsheetFile b;
    ASSERT_TRUE(b.LoadMemory(containerWith(s, dir)));
    ASSERT_EQ(b.SheetCount(), 1u);
    EXPECT_TRUE(b.Sheet(0) == book.Sheet(0));
}

}  // namespace
