#pragma once
// One sheet's cells: a grid of RowCount() x ColumnCount() cells that grows when
// a cell outside it is asked for, up to the 65536 x 256 of a BIFF8 sheet.
// A row keeps storage only up to its last cell asked for.
#include <cstdint>
#include <span>
#include <vector>

#include "export/Biff8.h"
#include "export/SheetCell.h"

namespace xls {

class SheetTable {
public:
    std::uint32_t RowCount() const { return static_cast<std::uint32_t>(m_rows.size()); }
    std::uint32_t ColumnCount() const { return m_columns; }

    // The cell, enlarging the grid to hold it; nullptr beyond the sheet's limits.
    SheetCell* CellAt(std::uint32_t row, std::uint32_t column);
    // The cell when it is stored, else nullptr (an empty cell); never enlarges.
    const SheetCell* Find(std::uint32_t row, std::uint32_t column) const;
    // The stored cells of a row, from column 0; may be shorter than ColumnCount().
    std::span<const SheetCell> StoredRow(std::uint32_t row) const;
    // Enlarges the grid to at least rows x columns, within the limits.
    void Enlarge(std::uint32_t rows, std::uint32_t columns);

    bool operator==(const SheetTable& other) const;

private:
    std::vector<std::vector<SheetCell>> m_rows;
    std::uint32_t m_columns = 0;
};

}  // namespace xls
