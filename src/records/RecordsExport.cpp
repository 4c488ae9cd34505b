/*
 * Writes an ExportTable into one or more .xls workbooks: each pass picks a fresh file name, starts
 * a workbook with the header row, and lets writeRow fill up to kRowsPerWorkbook rows before
 * saving. The loop stops at the first failure, leaving the earlier files on disk.
 */
#include "records/RecordsExport.h"

#include <unistd.h>

#include <set>

namespace records {
namespace {

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string fileName(const std::string& chosenPath, std::time_t at, const std::set<std::string>& used) {
    std::tm local{};
    localtime_r(&at, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M%S", &local);
    std::string base = chosenPath + "_" + stamp;
    std::string name = base + ".xls";
    // The used set catches names already chosen in this export, since the next file may be saved
    // in the same second; exists catches files left by other runs. Names go base.xls, base_2.xls,
    // base_3.xls.
    for (int n = 2; used.count(name) || exists(name); ++n) name = base + "_" + std::to_string(n) + ".xls";
    return name;
}

// A workbook holding the header row; nullptr when its sheet cannot be made.
xls::SheetTable* startWorkbook(xls::SpreadsheetFile& book, const ExportTable& table) {
    book.CreateNew();
    if (!book.RenameFirstSheet(table.sheetName)) return nullptr;
    xls::SheetTable* sheet = book.FindSheet(table.sheetName);
    if (!sheet) return nullptr;
    for (std::size_t c = 0; c < table.headers.size(); ++c)
        book.CellAt(*sheet, 0, static_cast<std::uint32_t>(c))->SetWideText(table.headers[c]);
    return sheet;
}

}  // namespace

ExportOutcome ExportWorkbooks(const std::string& chosenPath, const ExportTable& table, const ExportClock& now) {
    ExportOutcome outcome;
    std::set<std::string> used;
    std::size_t next = 0;
    // A do-while, so an empty table still yields one workbook holding only the header row; 120,000
    // rows give files of 50,000, 50,000 and 20,000 rows.
    do {
        std::string path = fileName(chosenPath, now(), used);
        used.insert(path);
        xls::SpreadsheetFile book;
        xls::SheetTable* sheet = startWorkbook(book, table);
        if (!sheet) return outcome;
        std::size_t end = std::min(table.rowCount, next + kRowsPerWorkbook);
        sheet->Reserve(sheet->Cells().size() + (end - next) * table.headers.size());
        for (; next < end; ++next) table.writeRow(next, book, *sheet, sheet->RowCount());
        if (!book.SaveToFile(path)) {
            outcome.failure = path + ": " + book.SaveError();
            return outcome;
        }
        outcome.files.push_back(path);
    } while (next < table.rowCount);
    outcome.ok = true;
    return outcome;
}

std::string ExportMessage(const ExportOutcome& outcome) {
    if (!outcome.ok) return outcome.failure.empty() ? "向Excel写入数据失败!" : "向Excel写入数据失败! " + outcome.failure;
    // ok is set only after the loop has pushed at least one file, so back() always has an element
    // here.
    return "向" + outcome.files.back() + "写入数据成功!";
}

}  // namespace records
