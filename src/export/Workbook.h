#pragma once
// The workbook-globals record group: what comes before the sheets in the
// "Workbook" stream.
#include <cstddef>
#include <vector>

#include "export/GlobalsRecords.h"
#include "export/SharedStringTable.h"

namespace xls {

class Workbook {
public:
    BOF bof;
    Window1 window1;
    std::vector<Font> fonts;
    std::vector<XF> xfs;
    std::vector<Style> styles;
    std::vector<BoundSheet> boundSheets;  // one per sheet, in sheet order
    SharedStringTable sst;
    ExtSST extSst;  // kept when read, never written

    // The globals of a new workbook: 4 fonts, 21 XFs, 6 styles, one sheet "Sheet1".
    void SetDefault();
    // BOF, Window1, fonts, XFs, styles, sheets, SST, EOF; returns the bytes written.
    std::size_t SerializeTo(ByteWriter& out) const;
    std::size_t ComputeSize() const;
};

}  // namespace xls
