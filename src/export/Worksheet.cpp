/*
 * Lays out and writes one worksheet's cell area in two passes that must agree byte for byte.
 * Rebuild walks the table in blocks of kRowsPerBlock rows, adds each text to the shared-string
 * table and keeps the index it got, and sums record sizes into each block's DBCell offset and the
 * sheet's total size; Place turns those offsets into stream positions in the Index record.
 * SerializeTo repeats the same walk with the same CellWriter, takes the text indices in the order
 * they were kept, and fails if any offset or the total differs, so the table must not change
 * between the calls.
 */
#include "export/Worksheet.h"

#include <algorithm>
#include <span>

#include "export/CellRecords.h"

namespace xls {
namespace {

constexpr std::uint16_t kGrbitFirstSheet = 0x06B6;
constexpr std::uint16_t kGrbitSelected = 0x0200;

using Entry = SheetTable::Entry;

// An integer that RkValue::FitsInteger rejects is written as a Number instead of an RK.
bool isRkInteger(const SheetCell& c) { return c.kind() == SheetCell::Kind::Integer && RkValue::FitsInteger(c.integer()); }

// A row whose stored cells are all empty gets no Row record and no DBCell entry.
bool hasContent(std::span<const Entry> cells) {
    return std::any_of(cells.begin(), cells.end(), [](const Entry& e) { return !e.cell.empty(); });
}

// After the header come a 4-byte distance and 2 bytes per row that has a Row record: a block of 3
// such rows has a body of 10 bytes.
std::size_t dbCellSize(std::size_t rows) { return biff::kHeaderSize + 4 + 2 * rows; }

// Scratch records reused for every row.
struct CellWriter {
    RK rk;
    MulRK mulRk;
    LabelSST label;
    Number number;

    // The records of one row's cells, left to right: runs of integers as MulRK
    // (RK when alone), other numbers as Number, texts as LabelSST. Every cell
    // uses XF 0. textIndex(cell) gives a text's shared-string entry;
    // put(record, size) takes each record with its size.
    template <typename TextIndex, typename Put>
    void EmitRow(std::uint16_t row, std::span<const Entry> cells, TextIndex&& textIndex, Put&& put) {
        for (std::size_t c = 0; c < cells.size();) {
            const SheetCell& cell = cells[c].cell;
            const auto col = static_cast<std::uint16_t>(cells[c].column());
            if (isRkInteger(cell)) {
                // a run of integers in adjacent columns
                std::size_t end = c + 1;
                // Only adjacent columns join a run: integers in columns 2, 3 and 5 give a MulRK
                // for 2-3 and an RK for 5.
                while (end < cells.size() && cells[end].column() == cells[end - 1].column() + 1 && isRkInteger(cells[end].cell))
                    ++end;
                if (end - c >= 2) {
                    mulRk.rw = row;
                    mulRk.colFirst = col;
                    mulRk.rgrkrec.clear();
                    for (std::size_t k = c; k < end; ++k) mulRk.rgrkrec.push_back({0, RkValue::FromInteger(cells[k].cell.integer())});
                    put(mulRk, MulRK::RecordSize(end - c));
                } else {
                    rk.cell = {row, col, 0};
                    rk.rk = RkValue::FromInteger(cell.integer());
                    put(rk, RK::kRecordSize);
                }
                c = end;
                continue;
            }
            switch (cell.kind()) {
                case SheetCell::Kind::Integer:  // outside the 30 bits of an RK
                case SheetCell::Kind::Float:
                    number.cell = {row, col, 0};
                    number.num = cell.number();
                    put(number, Number::kRecordSize);
                    break;
                case SheetCell::Kind::Text:
                case SheetCell::Kind::WideText:
                    label.cell = {row, col, 0};
                    label.isst = textIndex(cell);
                    put(label, LabelSST::kRecordSize);
                    break;
                // Empty stored cells write nothing and are stepped over.
                case SheetCell::Kind::Empty:
                    break;
            }
            ++c;
        }
    }
};

}  // namespace

Worksheet::Worksheet() { bof.dt = biff::kDtWorksheet; }

bool Worksheet::Rebuild(const SheetTable& table, bool firstSheet, SharedStringTable& sst) {
    const std::uint32_t rows = table.RowCount();
    // Ceiling division, so a partial last block gets its own DBCell; with 32-row blocks, 70 rows
    // make 3 blocks.
    const std::uint32_t blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
    std::uint32_t rwMic = rows, colMic = table.ColumnCount();
    for (const Entry& e : table.Cells()) {
        if (e.cell.empty()) continue;
        rwMic = std::min(rwMic, e.row());
        colMic = std::min(colMic, e.column());
    }
    // rwMic still equal to rows means no non-empty cell was found, and both minima are then given
    // as 0.
    if (rwMic == rows) rwMic = colMic = 0;  // nothing in the sheet

    index.rwMic = rwMic;
    index.rwMac = rows;
    index.ibXF = 0;
    index.rgibRw.assign(blocks, 0);
    dimensions.rwMic = rwMic;
    dimensions.rwMac = rows;
    dimensions.colMic = static_cast<std::uint16_t>(colMic);
    dimensions.colMac = static_cast<std::uint16_t>(table.ColumnCount());
    window2 = Window2{};
    // Only the first sheet keeps kGrbitSelected.
    window2.grbit = firstSheet ? kGrbitFirstSheet : (kGrbitFirstSheet & ~kGrbitSelected);

    bool textsFit = true;
    auto addText = [&](const SheetCell& cell) {
        bool wide = cell.kind() == SheetCell::Kind::WideText;
        std::string_view bytes = cell.storedText();
        // Wide text takes two bytes per character, so the limit is checked on half its bytes; a
        // text that is too long gets no entry and makes Rebuild return false.
        if ((wide ? bytes.size() / 2 : bytes.size()) > SharedStringTable::kMaxCharacters) {
            textsFit = false;
            return 0u;
        }
        std::uint32_t i = sst.Add(wide, bytes);
        // kNotFound is still recorded, keeping one entry per added text in walk order.
        if (i == SharedStringTable::kNotFound) textsFit = false;
        m_textEntries.push_back(i);
        return i;
    };

    CellWriter writer;
    // pos counts bytes from the sheet's BOF; the DBCell offsets stay relative to it until Place
    // adds the sheet's start.
    std::size_t pos = bof.ComputeRecordSize() + index.ComputeRecordSize() + dimensions.ComputeRecordSize();
    m_dbCellOffsets.clear();
    m_textEntries.clear();
    SheetTable::RowCursor cursor(table);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        std::size_t rowRecords = 0;
        for (std::uint32_t r = b * kRowsPerBlock; r < std::min(rows, (b + 1) * kRowsPerBlock); ++r) {
            auto cells = cursor.Row(r);
            if (!hasContent(cells)) continue;
            ++rowRecords;
            pos += Row::kRecordSize;
            writer.EmitRow(static_cast<std::uint16_t>(r), cells, addText,
                           [&](const Record&, std::size_t size) { pos += size; });
        }
        // The offset where this block's DBCell will sit, taken before the DBCell's own size is
        // added.
        m_dbCellOffsets.push_back(static_cast<std::uint32_t>(pos));
        pos += dbCellSize(rowRecords);
    }
    pos += window2.ComputeRecordSize() + EndOfFile{}.ComputeRecordSize();
    m_size = pos;
    return textsFit && !sst.overflowed();
}

void Worksheet::Place(std::uint32_t start) {
    index.rgibRw.resize(m_dbCellOffsets.size());
    // A sheet placed at 5000 whose first DBCell lies 1400 bytes into the sheet gets 6400.
    for (std::size_t i = 0; i < m_dbCellOffsets.size(); ++i) index.rgibRw[i] = start + m_dbCellOffsets[i];
}

// Swapping with an empty vector frees the storage, which clear alone would keep.
void Worksheet::ReleaseLayout() { std::vector<std::uint32_t>().swap(m_textEntries); }

bool Worksheet::SerializeTo(ByteWriter& out, const SheetTable& table) const {
    const std::size_t start = out.size();
    bof.SerializeTo(out);
    index.SerializeTo(out);
    dimensions.SerializeTo(out);

    // the texts come in the order Rebuild met them: no second look-up
    std::size_t nextText = 0;
    bool textsMatch = true;
    auto findText = [&](const SheetCell&) {
        // Hands out the indices Rebuild kept, one per text cell in the same walk order; running
        // out marks the save as not matching its layout.
        if (nextText < m_textEntries.size()) return m_textEntries[nextText++];
        textsMatch = false;
        return SharedStringTable::kNotFound;
    };
    auto put = [&](const Record& rec, std::size_t) { rec.SerializeTo(out); };

    CellWriter writer;
    Row row;
    row.colMic = 0;
    // Every Row record spans the whole grid width, from column 0 to ColumnCount.
    row.colMac = static_cast<std::uint16_t>(table.ColumnCount());
    DBCell dbCell;
    // Gathered per block because all Row records of a block are written before any of its cells.
    std::vector<std::pair<std::uint32_t, std::span<const Entry>>> blockRows;
    const std::uint32_t rows = table.RowCount();
    SheetTable::RowCursor cursor(table);
    for (std::size_t b = 0; b < m_dbCellOffsets.size(); ++b) {
        blockRows.clear();
        const std::uint32_t first = static_cast<std::uint32_t>(b) * kRowsPerBlock;
        for (std::uint32_t r = first; r < std::min(rows, first + kRowsPerBlock); ++r)
            if (auto cells = cursor.Row(r); hasContent(cells)) blockRows.emplace_back(r, cells);

        // [MS-XLS] 2.4.78 DBCell: from the first Row record to the DBCell, and
        // from each row's first cell record to the next row's
        out.checkpoint();
        // out.size() counts from the start of the stream across window flushes, which is what lets
        // it be compared with Rebuild's offsets.
        const std::size_t blockStart = out.size();
        for (const auto& [r, cells] : blockRows) {
            row.rw = static_cast<std::uint16_t>(r);
            row.SerializeTo(out);
        }
        dbCell.rgdb.clear();
        // The first entry runs from the end of the first Row record to the first cell record; each
        // later entry is the length of the previous row's cell records.
        std::size_t previous = blockStart + Row::kRecordSize;
        for (const auto& [r, cells] : blockRows) {
            dbCell.rgdb.push_back(static_cast<std::uint16_t>(out.size() - previous));
            previous = out.size();
            writer.EmitRow(static_cast<std::uint16_t>(r), cells, findText, put);
        }
        // The DBCell must land where Rebuild placed it, since the Index record already written
        // points there.
        if (out.size() - start != m_dbCellOffsets[b]) return false;
        // The distance from the first Row record to this DBCell; 0 for a block with no rows.
        dbCell.dbRtrw = blockRows.empty() ? 0 : static_cast<std::uint32_t>(out.size() - blockStart);
        dbCell.SerializeTo(out);
    }
    window2.SerializeTo(out);
    EndOfFile{}.SerializeTo(out);
    // Every kept text index must have been used exactly once, and the total must equal the size
    // Rebuild computed.
    return textsMatch && nextText == m_textEntries.size() && out.size() - start == m_size;
}

}  // namespace xls
