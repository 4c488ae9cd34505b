/*
 * Declares one Record subclass per BIFF8 cell record. Each class passes its record type to Record
 * and overrides the protected Decode and Encode, holding the fields under their specification
 * names. The kRecordSize constants and MulRK::RecordSize give a record's full length including the
 * 4-byte header, so writers can size output before encoding. RkValue holds the range check and the
 * packing used for RK numbers.
 */
#pragma once
// The cell records of a worksheet ([MS-XLS] 2.4, the CELL rule of 2.1.7.20.2).
#include <cstdint>
#include <vector>

#include "export/Biff8.h"
#include "export/Record.h"

namespace xls {

// [MS-XLS] 2.5.217 RkNumber: 30 bits of value, an integer flag and a x100 flag.
struct RkValue {
    // These bounds are the range of a signed 30-bit value. FitsInteger must hold before
    // FromInteger, or the top bits are lost in the shift.
    static constexpr std::int32_t kMinInteger = -536870912;
    static constexpr std::int32_t kMaxInteger = 536870911;
    static bool FitsInteger(std::int64_t v) { return v >= kMinInteger && v <= kMaxInteger; }
    // Packs an integer with the integer flag set and the x100 flag clear. For example, 5 gives (5
    // << 2) | 2 = 22.
    static std::uint32_t FromInteger(std::int32_t v) { return static_cast<std::uint32_t>(v) << 2 | 0x02; }

    // Decode fills integer when isInteger is true and number otherwise; the other field stays 0.
    bool isInteger = false;
    std::int32_t integer = 0;
    double number = 0;
    static RkValue Decode(std::uint32_t rk);
};

// The position and format of a single cell.
struct CellRef {
    std::uint16_t rw = 0, col = 0, ixfe = 0;
};

// [MS-XLS] 2.4.20
class Blank : public Record {
public:
    Blank() : Record(biff::kBlank) {}
    CellRef cell;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.174
class MulBlank : public Record {
public:
    MulBlank() : Record(biff::kMulBlank) {}
    std::uint16_t rw = 0, colFirst = 0;
    // One XF index per consecutive column starting at colFirst.
    std::vector<std::uint16_t> rgixfe;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.24
class BoolErr : public Record {
public:
    BoolErr() : Record(biff::kBoolErr) {}
    CellRef cell;
    std::uint8_t bBoolErr = 0;
    std::uint8_t fError = 0;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.180
class Number : public Record {
public:
    Number() : Record(biff::kNumber) {}
    CellRef cell;
    double num = 0;

    // 14 data bytes: a 6-byte cell reference plus an 8-byte double, so 18 bytes in all.
    static constexpr std::size_t kRecordSize = biff::kHeaderSize + 14;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.220
class RK : public Record {
public:
    RK() : Record(biff::kRk) {}
    CellRef cell;
    std::uint32_t rk = 0;

    // 10 data bytes: a 6-byte cell reference plus the 4-byte RK value.
    static constexpr std::size_t kRecordSize = biff::kHeaderSize + 10;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.175
class MulRK : public Record {
public:
    MulRK() : Record(biff::kMulRk) {}
    struct RkRec {
        std::uint16_t ixfe;
        std::uint32_t rk;
    };
    std::uint16_t rw = 0, colFirst = 0;
    std::vector<RkRec> rgrkrec;

    // Derived from the cell count. For example, colFirst 3 with 4 cells gives 6.
    std::uint16_t colLast() const { return static_cast<std::uint16_t>(colFirst + rgrkrec.size() - 1); }
    // 6 bytes for rw, colFirst and colLast, plus 6 per cell. For example, 3 cells give 4 + 6 + 18
    // = 28.
    static std::size_t RecordSize(std::size_t cells) { return biff::kHeaderSize + 6 + 6 * cells; }

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.149
class LabelSST : public Record {
public:
    LabelSST() : Record(biff::kLabelSst) {}
    CellRef cell;
    std::uint32_t isst = 0;

    // 10 data bytes: the cell reference plus a 4-byte index into the shared string table.
    static constexpr std::size_t kRecordSize = biff::kHeaderSize + 10;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.127: read so that its cell stays empty; the rest is kept as it came.
class Formula : public Record {
public:
    Formula() : Record(biff::kFormula) {}
    CellRef cell;
    // Everything after the cell reference, written back unchanged by Encode.
    std::vector<std::uint8_t> rest;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

}  // namespace xls
