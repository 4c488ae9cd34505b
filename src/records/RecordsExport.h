#pragma once
// A table exported as Excel 97-2003 workbooks: P + "_" + local time + ".xls",
// a header row of wide texts, then the rows, a new file every 50,000 rows.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "export/SpreadsheetFile.h"

namespace records {

inline constexpr std::size_t kRowsPerWorkbook = 50000;
inline constexpr const char* kExportFilter = "Map Files (*.xls)|*.xls|MapCfg Files(*.mapCfg) |*.mapCfg||";

struct ExportTable {
    std::u16string sheetName;
    std::vector<std::u16string> headers;
    std::size_t rowCount = 0;
    // Writes row i of the table into row r of the sheet.
    std::function<void(std::size_t i, xls::SpreadsheetFile& book, xls::SheetTable& sheet, std::uint32_t r)> writeRow;
};

struct ExportOutcome {
    bool ok = false;
    std::vector<std::string> files;  // written, in order
    std::string failure;             // when not ok: the file that failed and why
};

using ExportClock = std::function<std::time_t()>;

// The files for the table; ok is false when a workbook could not be made or
// saved (the files written before it stay). Two files of the same second get
// "_2", "_3" before ".xls", as does a name a file on disk already has, so no
// workbook grows past its rows and none is appended to.
ExportOutcome ExportWorkbooks(const std::string& chosenPath, const ExportTable& table,
                              const ExportClock& now = [] { return std::time(nullptr); });

// The export's message: success with the last file's path, or the failure
// with the file and its reason.
std::string ExportMessage(const ExportOutcome& outcome);

}  // namespace records
