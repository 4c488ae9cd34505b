/*
 * Walks the stream record by record using each header, and handles each substream according to its
 * BOF type: the globals fill the Workbook and collect BoundSheets, a worksheet gets a name, a
 * Worksheet and a SheetTable, and any other substream is skipped whole, nested BOF/EOF pairs
 * included. Parsing always starts at m_pos: Take moves past a record only when it parses, and
 * SkipRecord moves by header and size. A record that cannot be read stops the load with what was
 * already stored.
 */
#include "export/WorkbookLoader.h"

#include <string>

#include "export/CellRecords.h"

namespace xls {

WorkbookLoader::Step WorkbookLoader::Peek(std::uint16_t& type, std::uint16_t& size) const {
    auto rest = m_stream.subspan(m_pos);
    if (rest.empty()) return Step::End;
    // The header must parse and the body must fit in what is left, so a later SkipRecord never
    // moves past the end of the stream.
    if (!Record::PeekHeader(rest, type, size) || biff::kHeaderSize + size > rest.size()) return Step::Damaged;
    return Step::Next;
}

bool WorkbookLoader::Take(Record& rec) {
    ParseResult r = rec.ParseFrom(m_stream.subspan(m_pos));
    if (!r.ok()) return false;
    m_pos += r.used;
    return true;
}

bool WorkbookLoader::Load(Workbook& globals, std::vector<Worksheet>& sheets, std::vector<SheetTable>& tables) {
    // The default fonts, XFs and styles stay unless the globals replace them; the default
    // BoundSheet is dropped, since sheets are added as worksheet substreams are met.
    globals.SetDefault();
    globals.boundSheets.clear();
    sheets.clear();
    tables.clear();
    std::vector<BoundSheet> named;
    std::uint16_t type = 0, size = 0;
    for (;;) {
        Step step = Peek(type, size);
        if (step == Step::End) return true;
        if (step == Step::Damaged) return false;
        // Bytes after the last substream that do not start a new one end the load as a success.
        if (type != biff::kBof) return true;  // what follows the last substream is not ours
        // The BOF's position, which a BoundSheet's lbPlyPos points to.
        const std::size_t bofPos = m_pos;
        BOF bof;
        if (!Take(bof)) return false;
        if (bof.dt == biff::kDtGlobals) {
            if (!ReadGlobals(globals, named)) return false;
        } else if (bof.dt == biff::kDtWorksheet) {
            // the sheet's name: its BoundSheet by position, else by order among worksheets
            BoundSheet name;
            // Fallback order: the Nth worksheet met takes the Nth BoundSheet with dt 0; the third
            // sheet with no matching offset and fewer than three such BoundSheets is named
            // "Sheet3".
            std::size_t order = sheets.size(), seen = 0;
            bool found = false;
            for (const BoundSheet& b : named)
                if (b.lbPlyPos == bofPos) { name = b; found = true; break; }
            for (const BoundSheet& b : named) {
                if (found) break;
                if (b.dt == 0 && seen++ == order) { name = b; found = true; }
            }
            if (!found) name.stName = {false, "Sheet" + std::to_string(order + 1)};
            // Stored as dt 0, the type the fallback above treats as a worksheet, since this
            // substream was read as one.
            name.dt = 0;
            globals.boundSheets.push_back(name);
            sheets.emplace_back();
            sheets.back().bof = bof;
            tables.emplace_back();
            if (!ReadSheet(sheets.back(), tables.back(), globals.sst)) return false;
        } else if (!SkipSubstream()) {
            return false;
        }
    }
}

bool WorkbookLoader::SkipSubstream() {
    std::uint16_t type = 0, size = 0;
    // Starts just after a BOF that was already taken; depth counts nested BOFs, and the loop stops
    // after skipping the matching EOF.
    for (int depth = 1; depth > 0;) {
        if (Peek(type, size) != Step::Next) return false;
        if (type == biff::kBof) ++depth;
        if (type == biff::kEof) --depth;
        SkipRecord(size);
    }
    return true;
}

std::size_t WorkbookLoader::CountCells() const {
    constexpr std::size_t kMulRkFixed = 6, kRkRecSize = 6;  // [MS-XLS] 2.4.175
    std::size_t cells = 0;
    int depth = 1;
    // Reads ahead from m_pos using the same depth rule as SkipSubstream, but stops quietly at a
    // damaged record, so the count covers only the records that can be read.
    for (std::size_t pos = m_pos; depth > 0;) {
        std::uint16_t type = 0, size = 0;
        auto rest = m_stream.subspan(pos);
        if (!Record::PeekHeader(rest, type, size) || biff::kHeaderSize + size > rest.size()) break;
        if (type == biff::kBof) ++depth;
        if (type == biff::kEof) --depth;
        // Only cells of this substream count, not those of nested ones; Blank, MulBlank and
        // Formula are not counted because ReadSheet stores no cell for them.
        if (depth == 1 && (type == biff::kRk || type == biff::kNumber || type == biff::kBoolErr || type == biff::kLabelSst))
            ++cells;
        // A MulRK body has 6 fixed bytes plus 6 per cell, so a 30-byte body counts (30 - 6) / 6 =
        // 4 cells.
        if (depth == 1 && type == biff::kMulRk && size > kMulRkFixed) cells += (size - kMulRkFixed) / kRkRecSize;
        pos += biff::kHeaderSize + size;
    }
    return cells;
}

bool WorkbookLoader::ReadGlobals(Workbook& globals, std::vector<BoundSheet>& named) {
    // read lists replace the defaults; formatting records of another layout are passed over
    bool fonts = false, xfs = false, styles = false;
    // The first record of a kind that parses clears the defaults, so a file with any font replaces
    // all 4 default fonts; a record that fails to parse is passed over and leaves the list as it
    // was.
    auto formatting = [&](auto& list, bool& replaced, auto rec) {
        if (rec.ParseFrom(m_stream.subspan(m_pos)).ok()) {
            if (!replaced) list.clear();
            replaced = true;
            list.push_back(rec);
        }
    };
    std::uint16_t type = 0, size = 0;
    for (;;) {
        if (Peek(type, size) != Step::Next) return false;
        switch (type) {
            case biff::kEof: SkipRecord(size); return true;
            // A substream nested inside the globals is skipped whole, its EOF included.
            case biff::kBof:
                if (!SkipSubstream()) return false;
                continue;
            case biff::kWindow1: {
                Window1 w;
                if (w.ParseFrom(m_stream.subspan(m_pos)).ok()) globals.window1 = w;
                break;
            }
            case biff::kFont: formatting(globals.fonts, fonts, Font{}); break;
            case biff::kXf: formatting(globals.xfs, xfs, XF{}); break;
            case biff::kStyle: formatting(globals.styles, styles, Style{}); break;
            case biff::kBoundSheet: {
                BoundSheet b;
                // BoundSheet and SST must parse, since sheet names and text cells depend on them;
                // Take has already moved past them, so the loop continues without SkipRecord.
                if (!Take(b)) return false;
                named.push_back(b);
                continue;
            }
            case biff::kSst:
                if (!Take(globals.sst)) return false;
                continue;
            default: break;
        }
        SkipRecord(size);
    }
}

bool WorkbookLoader::ReadSheet(Worksheet& sheet, SheetTable& table, const SharedStringTable& sst) {
    // Reserving once for the counted cells spares the table repeated growth while Append fills it.
    table.Reserve(CountCells());
    // Whatever ends the sheet, the table is put in order with what was read.
    struct Ordered {
        SheetTable& table;
        ~Ordered() { table.Finish(); }
    } ordered{table};
    auto integer = [&](std::uint32_t row, std::uint32_t col, std::int32_t v) {
        if (SheetCell* c = table.Append(row, col)) c->SetInteger(v);
    };
    auto number = [&](std::uint32_t row, std::uint32_t col, double v) {
        if (SheetCell* c = table.Append(row, col)) c->SetFloat(v);
    };
    auto rk = [&](std::uint32_t row, std::uint32_t col, std::uint32_t value) {
        RkValue v = RkValue::Decode(value);
        if (v.isInteger)
            integer(row, col, v.integer);
        else
            number(row, col, v.number);
    };

    std::uint16_t type = 0, size = 0;
    for (;;) {
        if (Peek(type, size) != Step::Next) return false;
        bool ok = true;
        switch (type) {
            case biff::kEof:
                SkipRecord(size);
                // At EOF the grid grows to at least the Dimensions' rwMac x colMac, so empty rows
                // and columns inside the recorded extent are kept; a sheet cut short by damage
                // skips this.
                table.Enlarge(sheet.dimensions.rwMac, sheet.dimensions.colMac);
                return true;
            case biff::kBof:
                if (!SkipSubstream()) return false;
                continue;
            // Index and Dimensions must parse or the load stops, while a Window2 that fails to
            // parse is skipped and the default kept.
            case biff::kIndex: ok = Take(sheet.index); break;
            case biff::kDimensions: ok = Take(sheet.dimensions); break;
            case biff::kWindow2: {
                Window2 w;
                if (w.ParseFrom(m_stream.subspan(m_pos)).ok()) sheet.window2 = w;
                SkipRecord(size);
                continue;
            }
            // These records are parsed only to check them: nothing from them is stored, so blank
            // and formula cells do not appear in the table.
            case biff::kRow: { Row r; ok = Take(r); break; }
            case biff::kDbCell: { DBCell d; ok = Take(d); break; }
            case biff::kBlank: { Blank b; ok = Take(b); break; }
            case biff::kMulBlank: { MulBlank b; ok = Take(b); break; }
            case biff::kFormula: { Formula f; ok = Take(f); break; }
            case biff::kRk: {
                RK r;
                if ((ok = Take(r))) rk(r.cell.rw, r.cell.col, r.rk);
                break;
            }
            case biff::kMulRk: {
                MulRK m;
                if ((ok = Take(m)))
                    for (std::size_t k = 0; k < m.rgrkrec.size(); ++k) rk(m.rw, static_cast<std::uint32_t>(m.colFirst + k), m.rgrkrec[k].rk);
                break;
            }
            case biff::kNumber: {
                Number n;
                if ((ok = Take(n))) number(n.cell.rw, n.cell.col, n.num);
                break;
            }
            case biff::kBoolErr: {
                BoolErr b;
                // Booleans become the integers 1 and 0; error values store no cell.
                if ((ok = Take(b)) && !b.fError) integer(b.cell.rw, b.cell.col, b.bBoolErr ? 1 : 0);
                break;
            }
            case biff::kLabelSst: {
                LabelSST l;
                // A text index past the table's unique strings stores no cell, and the load goes
                // on.
                if ((ok = Take(l)) && l.isst < sst.unique())
                    if (SheetCell* c = table.Append(l.cell.rw, l.cell.col)) c->SetStoredText(sst.isWide(l.isst), sst.bytes(l.isst));
                break;
            }
            // Other records are skipped by size; continue bypasses the ok check, which only parsed
            // records need.
            default: SkipRecord(size); continue;
        }
        if (!ok) return false;
    }
}

}  // namespace xls
