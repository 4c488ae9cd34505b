/*
 * Decodes and encodes the BIFF8 cell records. Each Decode reads the record's bytes through a
 * ByteReader and reports success through ok() after the last read. Each Encode writes the same
 * fields in the same order through a ByteWriter. readRef and writeRef share the row, column and XF
 * triple that most records start with. RkValue::Decode unpacks the packed RK number.
 */
#include "export/CellRecords.h"

#include <cstring>

namespace xls {

RkValue RkValue::Decode(std::uint32_t rk) {
    RkValue v;
    // Bit 0 of the RK value asks for division by 100, and bit 1 marks an integer.
    bool x100 = (rk & 0x01) != 0;
    if (rk & 0x02) {
        // The arithmetic shift keeps the sign. For example, rk = (1234 << 2) | 3 gives whole =
        // 1234 and integer = 12.
        std::int32_t whole = static_cast<std::int32_t>(rk) >> 2;
        v.isInteger = true;
        v.integer = x100 ? whole / 100 : whole;  // C++ division truncates toward zero, as the loader must
        return v;
    }
    // The 30 value bits become the top of a double whose low 34 bits are zero. For example, rk =
    // 0x3FF00000 decodes to 1.0.
    std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v.number, &bits, sizeof v.number);
    if (x100) v.number /= 100.0;
    return v;
}

namespace {

CellRef readRef(ByteReader& in) {
    CellRef r;
    r.rw = in.u16();
    r.col = in.u16();
    r.ixfe = in.u16();
    return r;
}

void writeRef(ByteWriter& out, const CellRef& r) {
    out.u16(r.rw);
    out.u16(r.col);
    out.u16(r.ixfe);
}

}  // namespace

bool Blank::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    cell = readRef(in);
    return in.ok();
}

void Blank::Encode(ByteWriter& out) const { writeRef(out, cell); }

bool MulBlank::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    rw = in.u16();
    colFirst = in.u16();
    // What follows must be one 2-byte XF index per cell and then a 2-byte colLast, so the
    // remainder is even and at least 2. For example, 8 remaining bytes give 3 cells.
    if (!in.ok() || in.remaining() < 2 || in.remaining() % 2 != 0) return false;
    std::size_t n = (in.remaining() - 2) / 2;
    rgixfe.resize(n);
    for (auto& x : rgixfe) x = in.u16();
    in.skip(2);  // colLast, implied by the count
    return in.ok();
}

void MulBlank::Encode(ByteWriter& out) const {
    out.u16(rw);
    out.u16(colFirst);
    for (std::uint16_t x : rgixfe) out.u16(x);
    // colLast is derived from the count. For example, colFirst 2 with 3 entries writes 4.
    out.u16(static_cast<std::uint16_t>(colFirst + rgixfe.size() - 1));
}

bool BoolErr::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    cell = readRef(in);
    bBoolErr = in.u8();
    fError = in.u8();
    return in.ok();
}

void BoolErr::Encode(ByteWriter& out) const {
    writeRef(out, cell);
    out.u8(bBoolErr);
    out.u8(fError);
}

bool Number::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    cell = readRef(in);
    num = in.f64();
    return in.ok();
}

void Number::Encode(ByteWriter& out) const {
    writeRef(out, cell);
    out.f64(num);
}

bool RK::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    cell = readRef(in);
    rk = in.u32();
    return in.ok();
}

void RK::Encode(ByteWriter& out) const {
    writeRef(out, cell);
    out.u32(rk);
}

bool MulRK::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    rw = in.u16();
    colFirst = in.u16();
    // Each cell takes 6 bytes (XF index and RK value) before the final 2-byte colLast. For
    // example, 20 remaining bytes give 3 cells.
    if (!in.ok() || in.remaining() < 2 || (in.remaining() - 2) % 6 != 0) return false;
    std::size_t n = (in.remaining() - 2) / 6;
    rgrkrec.resize(n);
    for (auto& r : rgrkrec) {
        r.ixfe = in.u16();
        r.rk = in.u32();
    }
    in.skip(2);  // colLast, implied by the count
    return in.ok();
}

void MulRK::Encode(ByteWriter& out) const {
    out.u16(rw);
    out.u16(colFirst);
    for (const RkRec& r : rgrkrec) {
        out.u16(r.ixfe);
        out.u32(r.rk);
    }
    out.u16(colLast());
}

bool LabelSST::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    cell = readRef(in);
    isst = in.u32();
    return in.ok();
}

void LabelSST::Encode(ByteWriter& out) const {
    writeRef(out, cell);
    out.u32(isst);
}

bool Formula::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    cell = readRef(in);
    if (!in.ok()) return false;
    // Reading exactly the remaining bytes cannot fail, so only the cell reference needs checking.
    auto tail = in.bytes(in.remaining());
    rest.assign(tail.begin(), tail.end());
    return true;
}

void Formula::Encode(ByteWriter& out) const {
    writeRef(out, cell);
    out.bytes(rest);
}

}  // namespace xls
