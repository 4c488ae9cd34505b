/*
 * Decode and Encode for the five worksheet records, reading and writing fields in [MS-XLS] order.
 * Decode checks in.ok() once after the fixed fields rather than after each read, then reads any
 * list that runs to the end of the data. Reserved fields are skipped when read and written as
 * zeros.
 */
#include "export/SheetRecords.h"

namespace xls {

bool Index::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    in.skip(4);  // reserved
    rwMic = in.u32();
    rwMac = in.u32();
    ibXF = in.u32();
    if (!in.ok()) return false;
    rgibRw.clear();
    // The list takes every whole 4-byte value after the 16 fixed bytes: 28 data bytes give 3
    // positions, and 1 to 3 trailing bytes are ignored.
    rgibRw.reserve(in.remaining() / 4);
    while (in.remaining() >= 4) rgibRw.push_back(in.u32());
    return true;
}

void Index::Encode(ByteWriter& out) const {
    out.u32(0);
    out.u32(rwMic);
    out.u32(rwMac);
    out.u32(ibXF);
    for (std::uint32_t pos : rgibRw) out.u32(pos);
}

bool Dimensions::Decode(const RecordData& data) {
    // Only 12 bytes are read; the trailing reserved u16 that Encode writes as zero is not checked.
    ByteReader in(data.bytes);
    rwMic = in.u32();
    rwMac = in.u32();
    colMic = in.u16();
    colMac = in.u16();
    return in.ok();
}

void Dimensions::Encode(ByteWriter& out) const {
    out.u32(rwMic);
    out.u32(rwMac);
    out.u16(colMic);
    out.u16(colMac);
    out.u16(0);
}

bool Window2::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    grbit = in.u16();
    rwTop = in.u16();
    colLeft = in.u16();
    icvHdr = in.u16();
    if (!in.ok()) return false;
    // a chart sheet's Window2 ends here
    if (in.remaining() >= 6) {
        // Skips the reserved u16 before the two zoom values, which is why 6 bytes are needed.
        in.skip(2);
        wScaleSLV = in.u16();
        wScaleNormal = in.u16();
    }
    return true;
}

void Window2::Encode(ByteWriter& out) const {
    out.u16(grbit);
    out.u16(rwTop);
    out.u16(colLeft);
    out.u16(icvHdr);
    // The full 18-byte form is always written, with zoom fields and trailing zeros, even for a
    // Window2 decoded from the short form.
    out.u16(0);
    out.u16(wScaleSLV);
    out.u16(wScaleNormal);
    out.u16(0);
    out.u16(0);
}

bool Row::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    rw = in.u16();
    colMic = in.u16();
    colMac = in.u16();
    miyRw = in.u16();
    in.skip(4);  // reserved1, unused1
    flags = in.u16();
    ixfe = in.u16();
    return in.ok();
}

void Row::Encode(ByteWriter& out) const {
    out.u16(rw);
    out.u16(colMic);
    out.u16(colMac);
    out.u16(miyRw);
    // Zeros for reserved1 and unused1, giving the 16 data bytes counted in kRecordSize.
    out.u16(0);
    out.u16(0);
    out.u16(flags);
    out.u16(ixfe);
}

bool DBCell::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    dbRtrw = in.u32();
    if (!in.ok()) return false;
    rgdb.clear();
    while (in.remaining() >= 2) rgdb.push_back(in.u16());
    return true;
}

void DBCell::Encode(ByteWriter& out) const {
    out.u32(dbRtrw);
    for (std::uint16_t d : rgdb) out.u16(d);
}

}  // namespace xls
