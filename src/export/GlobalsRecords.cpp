/*
 * Decodes and encodes the fixed-layout workbook-globals records and BOF. Each Decode pulls fields
 * through a ByteReader in the same order its Encode writes them, and checks in.ok() only once at
 * the end, so a short record fails as a whole. BOF alone accepts a shorter form, while Style and
 * ExtSST pick their layout from data already read.
 */
#include "export/GlobalsRecords.h"

namespace xls {

bool BOF::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    vers = in.u16();
    dt = in.u16();
    rupBuild = in.u16();
    rupYear = in.u16();
    if (!in.ok()) return false;
    // older writers stop after rupYear
    bfh = in.remaining() >= 4 ? in.u32() : 0;
    sfo = in.remaining() >= 4 ? in.u32() : 0;
    return true;
}

void BOF::Encode(ByteWriter& out) const {
    out.u16(vers);
    out.u16(dt);
    out.u16(rupBuild);
    out.u16(rupYear);
    out.u32(bfh);
    out.u32(sfo);
}

bool Window1::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    // The pointer list fixes the order on the wire; it must match the value list in Encode, or a
    // record that is read and written back reorders its fields.
    for (std::uint16_t* f : {&xWn, &yWn, &dxWn, &dyWn, &grbit, &itabCur, &itabFirst, &ctabSel, &wTabRatio}) *f = in.u16();
    return in.ok();
}

void Window1::Encode(ByteWriter& out) const {
    for (std::uint16_t f : {xWn, yWn, dxWn, dyWn, grbit, itabCur, itabFirst, ctabSel, wTabRatio}) out.u16(f);
}

Font::Font() : Record(biff::kFont) {
    fontName.wide = true;
    // The explicit length of 10 keeps the embedded zeros: five two-byte characters, low byte
    // first, matching wide = true.
    fontName.bytes = std::string("A\0r\0i\0a\0l\0", 10);
}

bool Font::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    dyHeight = in.u16();
    grbit = in.u16();
    icv = in.u16();
    bls = in.u16();
    sss = in.u16();
    uls = in.u8();
    bFamily = in.u8();
    bCharSet = in.u8();
    reserved = in.u8();
    return in.ok() && ReadShortText(in, fontName);
}

void Font::Encode(ByteWriter& out) const {
    out.u16(dyHeight);
    out.u16(grbit);
    out.u16(icv);
    out.u16(bls);
    out.u16(sss);
    out.u8(uls);
    out.u8(bFamily);
    out.u8(bCharSet);
    out.u8(reserved);
    WriteShortText(out, fontName);
}

bool XF::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    ifnt = in.u16();
    ifmt = in.u16();
    protection = in.u16();
    alignment = in.u8();
    rotation = in.u8();
    indent = in.u8();
    used = in.u8();
    // Fixed layout of 20 bytes; a shorter record fails at in.ok(), and extra bytes are ignored.
    borderLines = in.u32();
    borderColours = in.u32();
    fill = in.u16();
    return in.ok();
}

void XF::Encode(ByteWriter& out) const {
    out.u16(ifnt);
    out.u16(ifmt);
    out.u16(protection);
    out.u8(alignment);
    out.u8(rotation);
    out.u8(indent);
    out.u8(used);
    out.u32(borderLines);
    out.u32(borderColours);
    out.u16(fill);
}

bool Style::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    ixfe = in.u16();
    if (!in.ok()) return false;
    // The fBuiltIn bit of ixfe, read first, decides whether two bytes of built-in index and level
    // follow or a name with a 16-bit count.
    if (builtIn()) {
        istyBuiltIn = in.u8();
        iLevel = in.u8();
        return in.ok();
    }
    return ReadText(in, name);
}

void Style::Encode(ByteWriter& out) const {
    out.u16(ixfe);
    if (builtIn()) {
        out.u8(istyBuiltIn);
        out.u8(iLevel);
    } else {
        WriteText(out, name);
    }
}

bool BoundSheet::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    lbPlyPos = in.u32();
    hsState = in.u8();
    dt = in.u8();
    return in.ok() && ReadShortText(in, stName);
}

void BoundSheet::Encode(ByteWriter& out) const {
    out.u32(lbPlyPos);
    out.u8(hsState);
    out.u8(dt);
    WriteShortText(out, stName);
}

bool ExtSST::Decode(const RecordData& data) {
    ByteReader in(data.bytes);
    dsst = in.u16();
    rgISSTInf.clear();
    // Entries are eight bytes each: 2 + 3*8 + 3 = 29 bytes yield three entries, and the last three
    // bytes are dropped without failing.
    while (in.ok() && in.remaining() >= 8) {
        // A braced initializer evaluates left to right, so ib is read before cbOffset; the two
        // bytes after them are skipped and written back as zero.
        Info info{in.u32(), in.u16()};
        in.skip(2);
        rgISSTInf.push_back(info);
    }
    return in.ok();
}

void ExtSST::Encode(ByteWriter& out) const {
    out.u16(dsst);
    for (const Info& info : rgISSTInf) {
        out.u32(info.ib);
        out.u16(info.cbOffset);
        out.u16(0);
    }
}

}  // namespace xls
