#pragma once
// Reads a "Workbook" stream of BIFF8 records into the globals, the sheets'
// record groups and their tables. Records it does not store are skipped; a
// record that runs past the stream or does not fit its own layout ends the
// load, keeping what was read before it.
#include <cstdint>
#include <span>
#include <vector>

#include "export/SheetTable.h"
#include "export/Workbook.h"
#include "export/Worksheet.h"

namespace xls {

class WorkbookLoader {
public:
    explicit WorkbookLoader(std::span<const std::uint8_t> stream) : m_stream(stream) {}

    // Fills the three from the stream (one BoundSheet, Worksheet and table per
    // sheet); false when the stream is damaged.
    bool Load(Workbook& globals, std::vector<Worksheet>& sheets, std::vector<SheetTable>& tables);

private:
    enum class Step { Next, End, Damaged };

    bool ReadGlobals(Workbook& globals, std::vector<BoundSheet>& named);
    bool ReadSheet(Worksheet& sheet, SheetTable& table, const SharedStringTable& sst);
    bool SkipSubstream();
    // How many cells the records up to the end of this substream hold, read
    // ahead without moving: the table takes exactly their room, once.
    std::size_t CountCells() const;
    // The next record's type and size; Damaged when it runs past the stream.
    Step Peek(std::uint16_t& type, std::uint16_t& size) const;
    // Parses the record at the current position into rec and moves past it.
    bool Take(Record& rec);
    void SkipRecord(std::uint16_t size) { m_pos += 4 + size; }

    std::span<const std::uint8_t> m_stream;
    std::size_t m_pos = 0;
};

}  // namespace xls
