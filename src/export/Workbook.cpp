/*
 * Fills in the globals of a new workbook and writes them in record order; ComputeSize gets their
 * size by running the same writing code.
 */
#include "export/Workbook.h"

namespace xls {

void Workbook::SetDefault() {
    bof = BOF{};
    window1 = Window1{};
    fonts.assign(4, Font{});
    xfs.assign(21, XF{});
    styles.assign(6, Style{});
    BoundSheet sheet;
    sheet.stName = {false, "Sheet1"};
    boundSheets.assign(1, sheet);
    // The shared-string table starts empty; saving refills it from the cells.
    sst.Clear();
    extSst = ExtSST{};
}

std::size_t Workbook::SerializeTo(ByteWriter& out) const {
    std::size_t start = out.size();
    bof.SerializeTo(out);
    window1.SerializeTo(out);
    for (const Font& f : fonts) f.SerializeTo(out);
    for (const XF& x : xfs) x.SerializeTo(out);
    for (const Style& s : styles) s.SerializeTo(out);
    for (const BoundSheet& b : boundSheets) b.SerializeTo(out);
    sst.SerializeTo(out);
    EndOfFile{}.SerializeTo(out);
    return out.size() - start;
}

// Sizing through SerializeTo itself keeps the computed size and the bytes written from drifting
// apart.
std::size_t Workbook::ComputeSize() const {
    ByteWriter counter;
    return SerializeTo(counter);
}

}  // namespace xls
