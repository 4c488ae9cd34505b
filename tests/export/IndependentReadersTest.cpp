// Independent readers agree: files written by SaveToFile read cell for cell
// by python3-xlrd and by LibreOffice, and files written by python3-xlwt
// loaded cell for cell by LoadFile.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "ExportRows.h"
#include "export/SpreadsheetFile.h"
#include "export/WideText.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::RunProcess;
using testsupport::TempDir;
using xls::SheetCell;

// The helper script runs in one of three modes, named by the argument after it: "xlrd" and "csv"
// print a JSON object keyed by each path given, and "xlwt" writes the file it is given and prints
// the rows it wrote.
const std::string kReaders = DEVMGR_SOURCE_DIR "/tests/export/readers.py";

// The python3 that has xlrd and xlwt (Debian's), or "" when there is none.
std::string python() { return testsupport::PythonWith("xlrd, xlwt"); }

// The first of two fixed install paths that exists; an empty result skips only the LibreOffice
// half of the first test.
std::string soffice() {
    for (const char* p : {"/usr/bin/soffice", "/usr/local/bin/soffice"})
        if (std::filesystem::exists(p)) return p;
    return "";
}

// A cell as a reader shows it: numbers as numbers (xlrd) or text (csv).
json expectedCell(const SheetCell& c, bool asText) {
    // Empty and Integer cells differ by reader: xlrd gives null and a JSON number, while the csv
    // text gives "" and the decimal string, e.g. 42 becomes "42". Float stays a JSON number in
    // both modes.
    switch (c.kind()) {
        case SheetCell::Kind::Empty: return asText ? json("") : json(nullptr);
        case SheetCell::Kind::Integer: return asText ? json(std::to_string(c.integer())) : json(c.integer());
        case SheetCell::Kind::Float: return c.number();
        case SheetCell::Kind::Text: return std::string(c.storedText());  // ASCII in these files
        case SheetCell::Kind::WideText: return xls::Utf16ToUtf8(c.wideText());
    }
    // Reached only for a kind value outside the named cases.
    return nullptr;
}

// One JSON array per row, 0 to RowCount()-1, so a row with no cells still appears as [].
json expectedRows(const xls::SheetTable& sheet, bool asText) {
    json rows = json::array();
    for (std::uint32_t r = 0; r < sheet.RowCount(); ++r) {
        auto cells = sheet.Row(r);
        // Trailing empty cells are dropped, since neither reader reports them.
        std::size_t last = cells.size();
        while (last > 0 && cells[last - 1].cell.empty()) --last;
        json row = json::array();
        // Gaps before a cell are padded with empty values so that array position equals column:
        // cells at columns 0 and 3 give [v0, e, e, v3].
        for (std::size_t c = 0; c < last; ++c) {
            while (row.size() < cells[c].column()) row.push_back(expectedCell(SheetCell(), asText));
            row.push_back(expectedCell(cells[c].cell, asText));
        }
        rows.push_back(row);
    }
    return rows;
}

// Equal, or the first row that differs.
void expectSameRows(const json& actual, const json& expected, const std::string& what) {
    // An ASSERT in a helper returns only from the helper; comparing the counts first keeps the
    // loop from indexing past the shorter array.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t r = 0; r < expected.size(); ++r)
        ASSERT_EQ(actual[r], expected[r]) << what << " row " << r;
}

// The path and the book that wrote it are kept together, so the expected rows come from the same
// in-memory sheet that was saved.
struct Written {
    std::string path;
    xls::SpreadsheetFile book;
};

// Rename and save failures are recorded with EXPECT, so the caller checks HasFailure() before
// running any reader.
std::vector<Written> writeFiles(const TempDir& dir) {
    // The slots are filled by index, and the LibreOffice check relies on this order through
    // csvArgs[3 + i].
    std::vector<Written> files(5);
    // Every file gets a renamed first sheet and the attendance header in row 0.
    auto start = [&](Written& w, const char* name, const char16_t* sheetName) {
        w.path = dir.file(name);
        w.book.CreateNew();
        EXPECT_TRUE(w.book.RenameFirstSheet(sheetName));
        xlstest::WriteAttendanceHeader(w.book, *w.book.FirstSheet());
    };
    start(files[0], "header.xls", u"打卡记录表");
    // Slot 1 gets 1000 records and slot 2 gets 50000, with record n written at row n + 1 under the
    // header.
    for (auto [i, rows] : {std::pair{1, 1000}, {2, 50000}}) {
        start(files[i], i == 1 ? "rows1000.xls" : "rows50000.xls", u"打卡记录表");
        for (int n = 0; n < rows; ++n) xlstest::WriteAttendanceRow(files[i].book, *files[i].book.FirstSheet(), n + 1, n);
    }
    start(files[3], "sst.xls", u"用户信息表");  // a shared-string table of many CONTINUE records
    for (int n = 0; n < 400; ++n) {
        xls::SheetTable& s = *files[3].book.FirstSheet();
        // The lengths vary with n. For n = 100, the 8-bit text is 53 'w' characters followed by
        // "100", and the wide text is 69 '文', then "x", then two '字'.
        files[3].book.CellAt(s, n + 1, 0)->SetText(std::string(50 + n % 97, static_cast<char>('a' + n % 26)) + std::to_string(n));
        files[3].book.CellAt(s, n + 1, 1)->SetWideText(std::u16string(30 + n % 61, u'文') + u"x" + std::u16string(n % 7, u'字'));
    }
    start(files[4], "chinese.xls", u"中文");
    const char16_t* texts[] = {u"门口考勤机", u"设备管理工具", u"張三（繁體）", u"签到 08:59", u"𠀀 beyond the BMP"};
    // Text n goes to row n + 1, column n, so row 5 starts with four empty cells that expectedRows
    // must pad. The last text holds a character outside the BMP, which takes two UTF-16 units.
    for (int n = 0; n < 5; ++n) files[4].book.CellAt(*files[4].book.FirstSheet(), n + 1, n)->SetWideText(texts[n]);
    for (Written& w : files) EXPECT_TRUE(w.book.SaveToFile(w.path)) << w.path;
    return files;
}

TEST(IndependentReaders, XlrdAndLibreOfficeReadOurFiles) {
    const std::string py = python();
    // Both tests need the same python3, because one script serves xlrd, csv and xlwt.
    if (py.empty()) GTEST_SKIP() << "python3 with xlrd and xlwt is not installed (scripts/install-deps installs it)";
    TempDir dir;
    auto files = writeFiles(dir);
    // Stops before any reader runs if a file could not be written.
    ASSERT_FALSE(HasFailure());

    // A single xlrd run reads all five files.
    std::vector<std::string> args = {py, kReaders, "xlrd"};
    for (const Written& w : files) args.push_back(w.path);
    auto xlrd = RunProcess(args, "", std::chrono::seconds(120));
    ASSERT_EQ(xlrd.exitCode, 0) << xlrd.err;
    json read = json::parse(xlrd.out);
    for (const Written& w : files) {
        const json& got = read.at(w.path);
        // The stored name bytes are reinterpreted as UTF-16 units, half as many as the bytes.
        EXPECT_EQ(got.at("name"), xls::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(w.book.SheetName(0).bytes.data()),
                                                                  w.book.SheetName(0).bytes.size() / 2)));
        expectSameRows(got.at("rows"), expectedRows(w.book.Sheet(0), false), "xlrd " + w.path);
    }

    const std::string office = soffice();
    // Reached only after the xlrd checks have all run, so a skip here still leaves those results
    // recorded.
    if (office.empty()) GTEST_SKIP() << "soffice (libreoffice-calc-nogui) is not installed; xlrd agreed";
    // one LibreOffice run converts every file, in a profile of its own
    std::vector<std::string> convert = {office, "-env:UserInstallation=file://" + dir.file("lo-profile"), "--headless",
                                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir",
                                        dir.file("csv")};
    // The first three entries are the interpreter, the script and the mode, so csvArgs[3 + i] is
    // the CSV path of files[i].
    std::vector<std::string> csvArgs = {py, kReaders, "csv"};
    for (const Written& w : files) {
        convert.push_back(w.path);
        // LibreOffice names each output after its input's stem, inside the csv output directory.
        csvArgs.push_back(dir.file("csv/" + std::filesystem::path(w.path).stem().string() + ".csv"));
    }
    // The timeout is longer than the other runs' because this one run converts all five files, the
    // 50000-row file among them.
    auto lo = RunProcess(convert, "", std::chrono::seconds(240));
    ASSERT_EQ(lo.exitCode, 0) << lo.out << lo.err;
    auto csv = RunProcess(csvArgs, "", std::chrono::seconds(60));
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    json converted = json::parse(csv.out);
    for (std::size_t i = 0; i < files.size(); ++i)
        expectSameRows(converted.at(csvArgs[3 + i]).at("rows"), expectedRows(files[i].book.Sheet(0), true),
                       "LibreOffice " + files[i].path);
}

TEST(IndependentReaders, LoadFileReadsXlwtFiles) {
    const std::string py = python();
    if (py.empty()) GTEST_SKIP() << "python3 with xlrd and xlwt is not installed (scripts/install-deps installs it)";
    TempDir dir;
    // The script writes xlwt.xls and prints its rows. Each cell is null or an object with "int",
    // "float" or "text".
    auto made = RunProcess({py, kReaders, "xlwt", dir.file("xlwt.xls")}, "", std::chrono::seconds(60));
    ASSERT_EQ(made.exitCode, 0) << made.err;
    json rows = json::parse(made.out);

    xls::SpreadsheetFile book;
    ASSERT_TRUE(book.LoadFile(dir.file("xlwt.xls")));
    ASSERT_EQ(book.SheetCount(), 1u);
    const xls::SheetTable& sheet = book.Sheet(0);
    ASSERT_EQ(sheet.RowCount(), rows.size());
    for (std::uint32_t r = 0; r < rows.size(); ++r) {
        for (std::uint32_t c = 0; c < rows[r].size(); ++c) {
            const json& want = rows[r][c];
            // Find returns null for a cell that was never stored.
            const SheetCell* cell = sheet.Find(r, c);
            std::string at = "row " + std::to_string(r) + " column " + std::to_string(c);
            // An expected empty text is accepted as an absent or empty cell.
            if (want.is_null() || (want.contains("text") && want["text"] == "")) {
                EXPECT_TRUE(!cell || cell->empty()) << at;
                continue;
            }
            ASSERT_NE(cell, nullptr) << at;
            if (want.contains("int")) {
                std::int64_t v = want["int"];
                // within the 30 bits of an RK an integer stays one; past them it is a Number
                EXPECT_EQ(cell->kind(), v >= -536870912 && v <= 536870911 ? SheetCell::Kind::Integer : SheetCell::Kind::Float) << at;
                EXPECT_EQ(cell->number(), static_cast<double>(v)) << at;
            } else if (want.contains("float")) {
                double v = want["float"].get<double>();
                // xlwt stores a value with two decimals as an integer RK with the x100 flag,
                // which loads as an integer cell truncated to its whole part
                double hundredfold = v * 100;
                // For 1.25, the hundredfold value 125 is whole, so an Integer cell holding 1 is
                // expected; −1.5 gives −150 and an Integer cell holding −1. A value like 0.001
                // fails the test and is expected as Float.
                if (std::abs(hundredfold) <= 536870911 && hundredfold == std::trunc(hundredfold)) {
                    EXPECT_EQ(cell->kind(), SheetCell::Kind::Integer) << at;
                    EXPECT_EQ(cell->number(), std::trunc(v)) << at;
                } else {
                    EXPECT_EQ(cell->kind(), SheetCell::Kind::Float) << at;
                    EXPECT_EQ(cell->number(), v) << at;
                }
            } else {
                std::u16string text = xls::Utf8ToUtf16(want["text"].get<std::string>());
                // Text whose units are all below 256 is expected as an 8-bit Text cell, with each
                // stored byte widened to one unit for the comparison; any other text is expected
                // as WideText.
                bool latin1 = std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 256; });
                EXPECT_EQ(cell->kind(), latin1 ? SheetCell::Kind::Text : SheetCell::Kind::WideText) << at;
                if (latin1)
                    EXPECT_EQ(std::u16string(cell->storedText().begin(), cell->storedText().end()), text) << at;
                else
                    EXPECT_EQ(cell->wideText(), text) << at;
            }
        }
    }
}

}  // namespace
