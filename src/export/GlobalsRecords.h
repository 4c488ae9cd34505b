#pragma once
// The records of the workbook globals, and BOF/EOF that open and close every
// substream. Field names are those of [MS-XLS].
#include <cstdint>
#include <vector>

#include "export/Biff8.h"
#include "export/Record.h"

namespace xls {

// [MS-XLS] 2.4.21
class BOF : public Record {
public:
    BOF() : Record(biff::kBof) {}
    std::uint16_t vers = 0x0600;
    std::uint16_t dt = biff::kDtGlobals;
    std::uint16_t rupBuild = 0x19A0;
    std::uint16_t rupYear = 0x07CD;
    std::uint32_t bfh = 0xC0C9;
    std::uint32_t sfo = 0x0306;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.103
class EndOfFile : public Record {
public:
    EndOfFile() : Record(biff::kEof) {}

protected:
    bool Decode(const RecordData&) override { return true; }
    void Encode(ByteWriter&) const override {}
};

// [MS-XLS] 2.4.345
class Window1 : public Record {
public:
    Window1() : Record(biff::kWindow1) {}
    std::uint16_t xWn = 120, yWn = 120, dxWn = 15135, dyWn = 9300, grbit = 0x0038;
    std::uint16_t itabCur = 0, itabFirst = 0, ctabSel = 1, wTabRatio = 600;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.122
class Font : public Record {
public:
    Font();
    std::uint16_t dyHeight = 200, grbit = 0, icv = 0x7FFF, bls = 400, sss = 0;
    std::uint8_t uls = 0, bFamily = 0, bCharSet = 0, reserved = 0;
    StoredText fontName;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.353; the default is the style XF every cell of this writer uses.
class XF : public Record {
public:
    XF() : Record(biff::kXf) {}
    std::uint16_t ifnt = 0, ifmt = 0;
    std::uint16_t protection = 0xFFF5;  // locked, style XF, parent 0xFFF
    std::uint8_t alignment = 0x20, rotation = 0, indent = 0, used = 0;
    std::uint32_t borderLines = 0, borderColours = 0;
    std::uint16_t fill = 0x20C0;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.269: a built-in style, or a user style with its name.
class Style : public Record {
public:
    Style() : Record(biff::kStyle) {}
    std::uint16_t ixfe = 0x8000;  // fBuiltIn, XF 0
    std::uint8_t istyBuiltIn = 0, iLevel = 0xFF;
    StoredText name;  // user styles only

    bool builtIn() const { return (ixfe & 0x8000) != 0; }

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.28 BoundSheet8
class BoundSheet : public Record {
public:
    BoundSheet() : Record(biff::kBoundSheet) {}
    std::uint32_t lbPlyPos = 0;
    std::uint8_t hsState = 0;
    std::uint8_t dt = 0;  // 0 worksheet
    StoredText stName;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.107: held when read, never written.
class ExtSST : public Record {
public:
    ExtSST() : Record(biff::kExtSst) {}
    struct Info {
        std::uint32_t ib;
        std::uint16_t cbOffset;
    };
    std::uint16_t dsst = 8;
    std::vector<Info> rgISSTInf;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

}  // namespace xls
