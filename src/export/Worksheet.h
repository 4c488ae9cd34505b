#pragma once
// The record group of one worksheet substream. Its cell records are rebuilt
// from the sheet's table on every save and written straight into the stream:
// first a pass that sizes every row block, fills the shared-string table and
// notes each text's entry, then, once the substream's position is known, the
// pass that writes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/GlobalsRecords.h"
#include "export/SharedStringTable.h"
#include "export/SheetRecords.h"
#include "export/SheetTable.h"

namespace xls {

class Worksheet {
public:
    static constexpr std::uint32_t kRowsPerBlock = 32;

    Worksheet();

    BOF bof;
    Index index;
    Dimensions dimensions;
    Window2 window2;

    // Index, Dimensions, Window2 and the block layout from the table; the
    // table's texts go into sst. false when a text is longer than a shared
    // string can be.
    bool Rebuild(const SheetTable& table, bool firstSheet, SharedStringTable& sst);
    // The substream's size in bytes, known after Rebuild.
    std::size_t size() const { return m_size; }
    // Sets the Index's DBCell positions for a substream starting at start.
    void Place(std::uint32_t start);
    // Writes the substream as Rebuild laid it out; false if it came out otherwise.
    bool SerializeTo(ByteWriter& out, const SheetTable& table) const;
    // Lets go of what Rebuild kept for SerializeTo.
    void ReleaseLayout();

private:
    std::vector<std::uint32_t> m_dbCellOffsets;  // from the substream's start
    std::vector<std::uint32_t> m_textEntries;    // the shared-string entry of each text cell, in writing order
    std::size_t m_size = 0;
};

}  // namespace xls
