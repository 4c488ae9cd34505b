/*
 * Keeps a sheet's cells in one vector sorted by a key of row and column, so binary search finds a
 * cell or the run of a row. Append takes cells in any order and only clears m_ordered; order()
 * then sorts and keeps the last cell written at each place. CellAt orders first, while Find and
 * Row assert it, so after out-of-order Appends Finish or CellAt must run before any lookup.
 * Enlarge tracks how many rows and columns the sheet spans.
 */
#include "export/SheetTable.h"

#include <algorithm>
#include <cassert>

namespace xls {
namespace {

// Row 2, column 5 gives 2 * 256 + 5 = 517; keys sort by row then column while columns stay below
// 256.
std::uint32_t keyOf(std::uint32_t row, std::uint32_t column) { return row << 8 | column; }

bool keyLess(const SheetTable::Entry& e, std::uint32_t key) { return e.key() < key; }

}  // namespace

// Creates the cell when missing; the pointer holds only until the vector next grows or shifts.
SheetCell* SheetTable::CellAt(std::uint32_t row, std::uint32_t column) {
    if (row >= biff::kMaxRows || column >= biff::kMaxColumns) return nullptr;
    order();
    Enlarge(row + 1, column + 1);
    const std::uint32_t key = keyOf(row, column);
    // Tables are written row by row, left to right: mostly an append.
    if (m_cells.empty() || m_cells.back().key() < key) return &m_cells.emplace_back(row, column).cell;
    auto at = std::lower_bound(m_cells.begin(), m_cells.end(), key, keyLess);
    // A cell before the last one is inserted, shifting every later entry.
    if (at == m_cells.end() || at->key() != key) at = m_cells.insert(at, Entry(row, column));
    return &at->cell;
}

const SheetCell* SheetTable::Find(std::uint32_t row, std::uint32_t column) const {
    assert(m_ordered);
    if (row >= biff::kMaxRows || column >= biff::kMaxColumns) return nullptr;
    const std::uint32_t key = keyOf(row, column);
    auto at = std::lower_bound(m_cells.begin(), m_cells.end(), key, keyLess);
    return at != m_cells.end() && at->key() == key ? &at->cell : nullptr;
}

std::span<const SheetTable::Entry> SheetTable::Row(std::uint32_t row) const {
    assert(m_ordered);
    if (row >= biff::kMaxRows) return {};
    // Column 0 gives the smallest key of the row, so this is the row's first entry.
    auto first = std::lower_bound(m_cells.begin(), m_cells.end(), keyOf(row, 0), keyLess);
    auto last = first;
    while (last != m_cells.end() && last->row() == row) ++last;  // at most 256
    return {first, last};
}

void SheetTable::Enlarge(std::uint32_t rows, std::uint32_t columns) {
    // Extents only grow, capped at the sheet limits.
    m_rows = std::max(m_rows, std::min(rows, biff::kMaxRows));
    m_columns = std::max(m_columns, std::min(columns, biff::kMaxColumns));
}

SheetCell* SheetTable::Append(std::uint32_t row, std::uint32_t column) {
    if (row >= biff::kMaxRows || column >= biff::kMaxColumns) return nullptr;
    Enlarge(row + 1, column + 1);
    // An equal key also clears m_ordered, since order() must drop the earlier of the two.
    if (!m_cells.empty() && m_cells.back().key() >= keyOf(row, column)) m_ordered = false;
    return &m_cells.emplace_back(row, column).cell;
}

void SheetTable::Finish() {
    order();
    if (m_cells.capacity() > m_cells.size()) m_cells.shrink_to_fit();
}

void SheetTable::order() {
    if (m_ordered) return;
    // Stable, so that of the cells of one place the last appended comes last and stays.
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const Entry& a, const Entry& b) { return a.key() < b.key(); });
    auto kept = m_cells.begin();
    // Of a run of equal keys only the last is kept: keys 5, 5, 7 keep the second 5 and the 7.
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
        if (it + 1 != m_cells.end() && (it + 1)->key() == it->key()) continue;
        if (kept != it) *kept = std::move(*it);
        ++kept;
    }
    m_cells.erase(kept, m_cells.end());
    m_ordered = true;
}

bool SheetTable::operator==(const SheetTable& other) const {
    // Empty cells are skipped on both sides, so a table with an explicit Empty cell equals one
    // without that entry.
    if (RowCount() != other.RowCount() || m_columns != other.m_columns) return false;
    auto skipEmpty = [](auto it, auto end) {
        while (it != end && it->cell.empty()) ++it;
        return it;
    };
    auto a = skipEmpty(m_cells.begin(), m_cells.end());
    auto b = skipEmpty(other.m_cells.begin(), other.m_cells.end());
    while (a != m_cells.end() && b != other.m_cells.end()) {
        if (a->key() != b->key() || !(a->cell == b->cell)) return false;
        a = skipEmpty(a + 1, m_cells.end());
        b = skipEmpty(b + 1, other.m_cells.end());
    }
    return a == m_cells.end() && b == other.m_cells.end();
}

}  // namespace xls
