#pragma once
// The records of a worksheet substream around its cells: Index, Dimensions,
// Window2, and the Row and DBCell records of each row block. Field names are
// those of [MS-XLS].
#include <cstdint>
#include <vector>

#include "export/Biff8.h"
#include "export/Record.h"

namespace xls {

// [MS-XLS] 2.4.144
class Index : public Record {
public:
    Index() : Record(biff::kIndex) {}
    std::uint32_t rwMic = 0, rwMac = 0, ibXF = 0;
    std::vector<std::uint32_t> rgibRw;  // stream position of every DBCell

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.90
class Dimensions : public Record {
public:
    Dimensions() : Record(biff::kDimensions) {}
    std::uint32_t rwMic = 0, rwMac = 0;
    std::uint16_t colMic = 0, colMac = 0;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.346
class Window2 : public Record {
public:
    Window2() : Record(biff::kWindow2) {}
    std::uint16_t grbit = 0x06B6, rwTop = 0, colLeft = 0, icvHdr = 64;
    std::uint16_t wScaleSLV = 0, wScaleNormal = 0;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.221
class Row : public Record {
public:
    Row() : Record(biff::kRow) {}
    std::uint16_t rw = 0, colMic = 0, colMac = 0, miyRw = 255;
    std::uint16_t flags = 0, ixfe = 0;

    static constexpr std::size_t kRecordSize = biff::kHeaderSize + 16;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

// [MS-XLS] 2.4.78
class DBCell : public Record {
public:
    DBCell() : Record(biff::kDbCell) {}
    std::uint32_t dbRtrw = 0;
    std::vector<std::uint16_t> rgdb;

protected:
    bool Decode(const RecordData& data) override;
    void Encode(ByteWriter& out) const override;
};

}  // namespace xls
