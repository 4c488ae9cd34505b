#include "export/SheetTable.h"

#include <algorithm>

namespace xls {

SheetCell* SheetTable::CellAt(std::uint32_t row, std::uint32_t column) {
    if (row >= biff::kMaxRows || column >= biff::kMaxColumns) return nullptr;
    Enlarge(row + 1, column + 1);
    auto& cells = m_rows[row];
    if (cells.size() <= column) {
        // rows tend to be as wide as the grid: one allocation each, of that width
        if (cells.capacity() <= column) cells.reserve(std::max<std::size_t>(column + 1, m_columns));
        cells.resize(column + 1);
    }
    return &cells[column];
}

const SheetCell* SheetTable::Find(std::uint32_t row, std::uint32_t column) const {
    if (row >= m_rows.size() || column >= m_rows[row].size()) return nullptr;
    return &m_rows[row][column];
}

std::span<const SheetCell> SheetTable::StoredRow(std::uint32_t row) const {
    if (row >= m_rows.size()) return {};
    return m_rows[row];
}

void SheetTable::Enlarge(std::uint32_t rows, std::uint32_t columns) {
    rows = std::min(rows, biff::kMaxRows);
    columns = std::min(columns, biff::kMaxColumns);
    if (rows > m_rows.size()) m_rows.resize(rows);
    m_columns = std::max(m_columns, columns);
}

bool SheetTable::operator==(const SheetTable& other) const {
    if (RowCount() != other.RowCount() || m_columns != other.m_columns) return false;
    static const SheetCell kEmpty;
    for (std::uint32_t r = 0; r < RowCount(); ++r) {
        auto a = StoredRow(r), b = other.StoredRow(r);
        for (std::size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
            const SheetCell& x = c < a.size() ? a[c] : kEmpty;
            const SheetCell& y = c < b.size() ? b[c] : kEmpty;
            if (!(x == y)) return false;
        }
    }
    return true;
}

}  // namespace xls
