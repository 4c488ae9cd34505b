#pragma once
// One sheet's cells: a grid of RowCount() x ColumnCount() cells that grows when
// a cell outside it is asked for, up to the 65536 x 256 of a BIFF8 sheet.
// Only the cells asked for are stored, each with its place, in row-major
// order: a sheet takes memory for its cells, never for its width or its empty
// rows, so a sparse sheet of 256 columns costs what its cells do.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "export/Biff8.h"
#include "export/SheetCell.h"

namespace xls {

class SheetTable {
public:
    // A stored cell and its place (27 bytes: no padding between the cells).
    class Entry {
    public:
        Entry(std::uint32_t row, std::uint32_t column)
            : m_row{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8)},
              m_column(static_cast<std::uint8_t>(column)) {}
        std::uint32_t row() const { return m_row[0] | std::uint32_t(m_row[1]) << 8; }
        std::uint32_t column() const { return m_column; }
        std::uint32_t key() const { return row() << 8 | m_column; }

        SheetCell cell;

    private:
        std::uint8_t m_row[2];
        std::uint8_t m_column;
    };

    std::uint32_t RowCount() const { return m_rows; }
    std::uint32_t ColumnCount() const { return m_columns; }

    // The cell, enlarging the grid to hold it; nullptr beyond the sheet's limits.
    // The pointer holds until the next cell is added.
    SheetCell* CellAt(std::uint32_t row, std::uint32_t column);
    // The cell when it is stored, else nullptr (an empty cell); never enlarges.
    const SheetCell* Find(std::uint32_t row, std::uint32_t column) const;
    // The stored cells of a row, left to right (empty ones among them).
    std::span<const Entry> Row(std::uint32_t row) const;
    // Every stored cell, row by row.
    std::span<const Entry> Cells() const { return m_cells; }

    // The rows of a table asked for in rising order, each in time of its length.
    class RowCursor {
    public:
        explicit RowCursor(const SheetTable& table) : m_rest(table.Cells()) {}
        std::span<const Entry> Row(std::uint32_t row) {
            std::size_t first = 0;
            while (first < m_rest.size() && m_rest[first].row() < row) ++first;
            std::size_t end = first;
            while (end < m_rest.size() && m_rest[end].row() == row) ++end;
            std::span<const Entry> cells = m_rest.subspan(first, end - first);
            m_rest = m_rest.subspan(end);
            return cells;
        }

    private:
        std::span<const Entry> m_rest;
    };
    // Enlarges the grid to at least rows x columns, within the limits.
    void Enlarge(std::uint32_t rows, std::uint32_t columns);

    // Room for this many cells in all, taken at once: a table filled cell by
    // cell would otherwise move its cells each time it grows.
    void Reserve(std::size_t cells) { m_cells.reserve(cells); }
    // Loading: Append the cells in any order (a later cell of the same place
    // replaces an earlier one), then Finish before anything else is asked of the table.
    SheetCell* Append(std::uint32_t row, std::uint32_t column);
    void Finish();

    // Same grid and the same non-empty cells.
    bool operator==(const SheetTable& other) const;

private:
    void order();  // sorts appended cells into place

    std::vector<Entry> m_cells;  // by key, each place once (after Finish)
    std::uint32_t m_rows = 0;
    std::uint32_t m_columns = 0;
    bool m_ordered = true;
};

static_assert(sizeof(SheetTable::Entry) == sizeof(SheetCell) + 3);

}  // namespace xls
