#pragma once
// An Excel 97-2003 workbook held in memory as sheets of cells: a compound file
// holding one "Workbook" stream of BIFF8 records. Records are rebuilt from the
// tables when saving, and the tables from the records when loading.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/CompoundDocument.h"
#include "export/SheetTable.h"
#include "export/Workbook.h"
#include "export/Worksheet.h"

namespace xls {

class SpreadsheetFile {
public:
    // Sheet names are at most 31 characters ([MS-XLS] 2.4.28).
    static constexpr std::size_t kMaxSheetName = 31;

    // No sheets until CreateNew or LoadFile.
    SpreadsheetFile() = default;

    // The default workbook with one empty sheet named "Sheet1" (8-bit text).
    void CreateNew();
    // false when a sheet already has this wide name, when there is no sheet,
    // or when the name cannot be a sheet's name (empty, too long, or holding : \ / ? * [ ]).
    bool RenameFirstSheet(std::u16string_view name);
    // The first sheet whose name is wide text equal to name.
    SheetTable* FindSheet(std::u16string_view name);
    SheetTable* FirstSheet();
    // The cell, enlarging the sheet's grid; nullptr beyond row 65535 or column 255.
    SheetCell* CellAt(SheetTable& sheet, std::uint32_t row, std::uint32_t column);

    // Replaces the workbook by the file's. false, the workbook unchanged, when
    // the file cannot be opened, is not a compound file or has no "Workbook"
    // stream; false, with what was read before the damage, when the stream is damaged.
    bool LoadFile(const std::string& path);
    bool LoadMemory(std::span<const std::uint8_t> bytes);
    // Writes the workbook, replacing any file at path; the stream goes to the
    // file as it is produced, without a buffer of its size. false when the file
    // cannot be written, or (before anything is written) when a text is longer
    // than 65535 characters or the stream would pass the 2 GiB of a version 3 file.
    bool SaveToFile(const std::string& path);
    // Why the last SaveToFile failed: the file's reason, or what the format cannot hold.
    const std::string& SaveError() const { return m_saveError; }

    std::size_t SheetCount() const { return m_tables.size(); }
    SheetTable& Sheet(std::size_t i) { return m_tables.at(i); }
    const SheetTable& Sheet(std::size_t i) const { return m_tables.at(i); }
    const StoredText& SheetName(std::size_t i) const { return m_workbook.boundSheets.at(i).stName; }
    const Workbook& globals() const { return m_workbook; }
    const Worksheet& worksheet(std::size_t i) const { return m_worksheets.at(i); }
    const CompoundDocument& container() const { return m_container; }

private:
    bool LoadContainer(CompoundDocument&& document);

    CompoundDocument m_container;
    std::string m_saveError;
    Workbook m_workbook;
    std::vector<Worksheet> m_worksheets;  // parallel to m_workbook.boundSheets
    std::vector<SheetTable> m_tables;
};

}  // namespace xls
