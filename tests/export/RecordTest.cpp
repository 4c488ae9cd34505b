// The BIFF8 record layer alone: field layouts, RK values, CONTINUE records and
// the shared-string table's split rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BiffWalk.h"
#include "export/CellRecords.h"
#include "export/GlobalsRecords.h"
#include "export/SharedStringTable.h"
#include "export/SheetRecords.h"

namespace {

using namespace xls;
using xlstest::RawRecord;
using xlstest::WalkRecords;

std::vector<std::uint8_t> serialize(const Record& r) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    std::size_t n = r.SerializeTo(w);
    EXPECT_EQ(n, out.size());
    EXPECT_EQ(n, r.ComputeRecordSize());
    return out;
}

std::string wide(std::u16string_view s) {
    std::string b;
    for (char16_t c : s) {
        b.push_back(static_cast<char>(c & 0xFF));
        b.push_back(static_cast<char>(c >> 8));
    }
    return b;
}

TEST(RkValue, IntegersAndFloats) {
    EXPECT_EQ(RkValue::FromInteger(1), 6u);  // 1 x 4 + 2
    EXPECT_EQ(RkValue::FromInteger(-1), 0xFFFFFFFEu);
    EXPECT_TRUE(RkValue::FitsInteger(536870911));
    EXPECT_FALSE(RkValue::FitsInteger(536870912));
    EXPECT_FALSE(RkValue::FitsInteger(-536870913));

    struct Case { std::uint32_t rk; bool isInteger; std::int32_t integer; double number; } cases[] = {
        {6, true, 1, 0},
        {RkValue::FromInteger(-536870912), true, -536870912, 0},
        {(12300u << 2) | 3, true, 123, 0},            // an integer with the x100 flag is divided by 100...
        {(12345u << 2) | 3, true, 123, 0},            // ...and truncated
        {(150u << 2) | 3, true, 1, 0},
        {(static_cast<std::uint32_t>(-150) << 2) | 3, true, -1, 0},  // toward zero
        {(static_cast<std::uint32_t>(-99) << 2) | 3, true, 0, 0},
        {0x3FF80000, false, 0, 1.5},                  // the high 30 bits of a double
        {0x3FF80000 | 1, false, 0, 0.015},
    };
    for (const auto& c : cases) {
        RkValue v = RkValue::Decode(c.rk);
        EXPECT_EQ(v.isInteger, c.isInteger) << c.rk;
        if (c.isInteger) EXPECT_EQ(v.integer, c.integer) << c.rk;
        else EXPECT_DOUBLE_EQ(v.number, c.number) << c.rk;
    }
}

TEST(Records, DefaultGlobalsRecordsHaveTheirFieldValues) {
    auto bof = WalkRecords(serialize(BOF{}));
    ASSERT_EQ(bof.size(), 1u);
    EXPECT_EQ(bof[0].type, 0x0809);
    ASSERT_EQ(bof[0].data.size(), 16u);
    EXPECT_EQ(bof[0].u16(0), 0x0600);
    EXPECT_EQ(bof[0].u16(2), 0x0005);
    EXPECT_EQ(bof[0].u16(4), 0x19A0);
    EXPECT_EQ(bof[0].u16(6), 0x07CD);
    EXPECT_EQ(bof[0].u32(8), 0xC0C9u);
    EXPECT_EQ(bof[0].u32(12), 0x0306u);

    auto font = WalkRecords(serialize(Font{}))[0];
    EXPECT_EQ(font.data.size(), 14u + 2 + 10);  // fixed part, count and flag, "Arial" wide
    EXPECT_EQ(font.u16(0), 200);
    EXPECT_EQ(font.u16(4), 0x7FFF);
    EXPECT_EQ(font.u16(6), 400);
    EXPECT_EQ(font.data[14], 5);
    EXPECT_EQ(font.data[15], 1);

    auto xf = WalkRecords(serialize(XF{}))[0];
    ASSERT_EQ(xf.data.size(), 20u);
    EXPECT_EQ(xf.u16(4), 0xFFF5);
    EXPECT_EQ(xf.data[6], 0x20);
    EXPECT_EQ(xf.u16(18), 0x20C0);

    auto style = WalkRecords(serialize(Style{}))[0];
    EXPECT_EQ(style.data, (std::vector<std::uint8_t>{0x00, 0x80, 0x00, 0xFF}));

    auto window1 = WalkRecords(serialize(Window1{}))[0];
    ASSERT_EQ(window1.data.size(), 18u);
    EXPECT_EQ(window1.u16(4), 15135);
    EXPECT_EQ(window1.u16(6), 9300);
    EXPECT_EQ(window1.u16(8), 0x0038);
    EXPECT_EQ(window1.u16(14), 1);
    EXPECT_EQ(window1.u16(16), 600);
}

// Every record kind reads back what it wrote.
TEST(Records, ParseFromReadsWhatSerializeToWrote) {
    MulRK mulRk;
    mulRk.rw = 7;
    mulRk.colFirst = 2;
    mulRk.rgrkrec = {{0, 6}, {0, 10}, {0, 14}};
    BoundSheet sheet;
    sheet.lbPlyPos = 1234;
    sheet.stName = {true, wide(u"用户信息表")};
    Index index;
    index.rwMic = 0;
    index.rwMac = 33;
    index.rgibRw = {100, 900};
    DBCell dbCell;
    dbCell.dbRtrw = 60;
    dbCell.rgdb = {40, 28};
    Style user;
    user.ixfe = 0x0010;
    user.name = {false, "Mine"};
    MulRK mulRk2;
    BoundSheet sheet2;
    Index index2;
    DBCell dbCell2;
    Style user2;
    for (auto [original, copy] : {std::pair<Record*, Record*>{&mulRk, &mulRk2}, {&sheet, &sheet2}, {&index, &index2},
                                  {&dbCell, &dbCell2}, {&user, &user2}}) {
        auto bytes = serialize(*original);
        ParseResult r = copy->ParseFrom(bytes);
        ASSERT_TRUE(r.ok()) << original->type();
        EXPECT_EQ(r.used, bytes.size());
        EXPECT_EQ(serialize(*copy), bytes) << original->type();
    }
    EXPECT_EQ(mulRk2.colLast(), 4);
    EXPECT_EQ(sheet2.stName, sheet.stName);
    EXPECT_EQ(index2.rgibRw, index.rgibRw);
    EXPECT_EQ(user2.name.bytes, "Mine");
}

TEST(Records, ParseFromRefusesWhatDoesNotFit) {
    auto rk = serialize(RK{});
    RK r;
    EXPECT_EQ(r.ParseFrom(std::span(rk).first(3)).status, ParseStatus::Truncated);
    EXPECT_EQ(r.ParseFrom(std::span(rk).first(rk.size() - 1)).status, ParseStatus::Truncated);
    EXPECT_EQ(LabelSST{}.ParseFrom(rk).status, ParseStatus::WrongType);
    std::vector<std::uint8_t> shortRk = {0x7E, 0x02, 0x03, 0x00, 1, 2, 3};  // 3 data bytes for 10
    EXPECT_EQ(r.ParseFrom(shortRk).status, ParseStatus::Malformed);
    // a CONTINUE whose length runs past the bytes
    auto cont = rk;
    cont.insert(cont.end(), {0x3C, 0x00, 0x10, 0x00, 1});
    EXPECT_EQ(r.ParseFrom(cont).status, ParseStatus::Truncated);
}

TEST(Records, DataPast8224BytesGoesOnInContinueRecords) {
    MulBlank big;
    big.colFirst = 0;
    big.rgixfe.assign(5000, 0x0F);  // 4 + 10000 + 2 data bytes
    auto bytes = serialize(big);
    auto pieces = WalkRecords(bytes);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].type, 0x00BE);
    EXPECT_EQ(pieces[0].data.size(), 8224u);
    EXPECT_EQ(pieces[1].type, 0x003C);
    EXPECT_EQ(pieces[1].data.size(), 10006u - 8224);
    MulBlank back;
    ASSERT_TRUE(back.ParseFrom(bytes).ok());
    EXPECT_EQ(back.rgixfe, big.rgixfe);
}

// A writer over a small window handed to a sink at checkpoints writes the
// same bytes as one into a growing buffer, records split in CONTINUE pieces included.
TEST(Records, WindowEmptiedAtCheckpointsGivesTheSameBytes) {
    MulBlank big;
    big.rgixfe.assign(5000, 0x0F);
    SharedStringTable sst;
    for (int i = 0; i < 3000; ++i) sst.Add(i % 3 == 0, std::string(2 + 2 * (i % 17), static_cast<char>('a' + i % 26)));
    sst.Add(false, std::string(30000, 'x'));

    std::vector<std::uint8_t> whole;
    ByteWriter all(whole);
    big.SerializeTo(all);
    sst.SerializeTo(all);

    std::vector<std::uint8_t> window(3 * 10006), sunk;
    int flushes = 0;
    ByteWriter out(std::span<std::uint8_t>(window), [&](std::span<const std::uint8_t> b) {
        sunk.insert(sunk.end(), b.begin(), b.end());
        ++flushes;
        return true;
    });
    out.checkpoint();
    big.SerializeTo(out);
    sst.SerializeTo(out);  // a checkpoint before each of its records
    out.flush();
    EXPECT_FALSE(out.overflowed());
    EXPECT_EQ(out.size(), whole.size());
    EXPECT_GT(flushes, 2);
    EXPECT_TRUE(sunk == whole);
}

// Bytes already handed to the sink cannot be patched, nor can more than the
// window hold be written between checkpoints; a failing sink is kept as a failure.
TEST(Records, WindowRefusesWhatItCannotHold) {
    std::vector<std::uint8_t> window(16), sunk;
    bool sinkWorks = true;
    ByteWriter out(std::span<std::uint8_t>(window), [&](std::span<const std::uint8_t> b) {
        sunk.insert(sunk.end(), b.begin(), b.end());
        return sinkWorks;
    });
    out.u32(0x11223344);
    out.u32(0x55667788);
    out.checkpoint();  // half full: handed over
    EXPECT_EQ(sunk.size(), 8u);
    out.u16(1);
    out.patch16(8, 0xBEEF);  // still held
    EXPECT_FALSE(out.overflowed());
    out.patch16(2, 0);  // already handed over
    EXPECT_TRUE(out.overflowed());

    ByteWriter small(std::span<std::uint8_t>(window), [&](std::span<const std::uint8_t>) { return true; });
    small.zeros(17);
    small.flush();
    EXPECT_TRUE(small.overflowed());

    sunk.clear();
    sinkWorks = false;
    ByteWriter failing(std::span<std::uint8_t>(window), [&](std::span<const std::uint8_t> b) {
        sunk.insert(sunk.end(), b.begin(), b.end());
        return sinkWorks;
    });
    failing.u32(1);
    failing.flush();
    sinkWorks = true;
    failing.u32(2);
    failing.flush();
    EXPECT_TRUE(failing.overflowed());
    EXPECT_EQ(sunk.size(), 4u);  // nothing after the failure
}

TEST(SharedStringTable, TwoDictionariesAndTheirCounts) {
    SharedStringTable sst;
    EXPECT_EQ(sst.Add(false, "abc"), 0u);
    EXPECT_EQ(sst.Add(true, wide(u"abc")), 1u);
    EXPECT_EQ(sst.Add(false, "abc"), 0u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(sst.Add(true, wide(u"张三")), 2u);
    EXPECT_EQ(sst.unique(), 3u);
    EXPECT_EQ(sst.total(), 103u);
    EXPECT_EQ(sst.Find(true, wide(u"abc")), 1u);
    EXPECT_EQ(sst.Find(true, "abc"), SharedStringTable::kNotFound);  // same bytes, other dictionary
    // the dictionaries keep finding entries after growing
    for (int i = 0; i < 5000; ++i) sst.Add(false, "s" + std::to_string(i));
    for (int i = 0; i < 5000; i += 997) EXPECT_EQ(sst.Find(false, "s" + std::to_string(i)), 3u + i);
}

// Piece sizes of the SST record and its CONTINUE records for strings placed
// against the 8224-byte limit.
TEST(SharedStringTable, SplitsStringByStringAtTheLimit) {
    struct Text { bool wide; std::size_t units; };
    struct Case {
        const char* name;
        std::vector<Text> texts;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {"fits exactly", {{false, 8224 - 8 - 3}}, {8224}},
        {"8-bit string cut at the limit", {{false, 9000}}, {8224, 1 + 9000 - 8213}},
        // 8213 bytes of room would cut a wide character: cut one byte earlier
        {"wide string never cut inside a character", {{true, 5000}}, {8223, 1 + 10000 - 8212}},
        {"11 bytes left: the string moves whole", {{false, 8202}, {false, 16}}, {8213, 19}},
        {"12 bytes left: the string is cut", {{false, 8201}, {false, 16}}, {8224, 1 + 7}},
        {"long wide string: continuations of 8222 bytes",
         {{true, 20000}},
         {8223, 1 + 8222, 1 + 8222, 1 + 8222, 1 + 40000 - 8212 - 3 * 8222}},
        {"long 8-bit string: continuations of 8223 bytes", {{false, 20000}}, {8224, 8224, 1 + 20000 - 8213 - 8223}},
    };
    for (const Case& c : cases) {
        SharedStringTable sst;
        std::vector<std::string> texts;
        for (const Text& t : c.texts) {
            std::string bytes;
            for (std::size_t i = 0; i < t.units; ++i) {
                bytes.push_back(static_cast<char>('a' + i % 26));
                if (t.wide) bytes.push_back(i % 3 ? '\0' : '\x4E');  // mixes CJK and ASCII
            }
            sst.Add(t.wide, bytes);
            texts.push_back(bytes);
        }
        std::vector<std::uint8_t> out;
        ByteWriter w(out);
        sst.SerializeTo(w);
        EXPECT_EQ(out.size(), sst.ComputeRecordSize()) << c.name;
        auto pieces = WalkRecords(out);
        std::vector<std::size_t> sizes;
        for (const RawRecord& p : pieces) sizes.push_back(p.data.size());
        EXPECT_EQ(sizes, c.pieces) << c.name;
        for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].type, 0x003C) << c.name;

        SharedStringTable back;
        ASSERT_TRUE(back.ParseFrom(out).ok()) << c.name;
        ASSERT_EQ(back.unique(), texts.size()) << c.name;
        for (std::uint32_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(back.isWide(i), c.texts[i].wide) << c.name;
            EXPECT_EQ(back.bytes(i), texts[i]) << c.name;
        }
    }
}

// Other writers: formatting runs and phonetic data after the characters, and
// characters that go on in a CONTINUE record under another flag.
TEST(SharedStringTable, ReadsRichStringsAndFlagChangesAcrossContinue) {
    std::vector<std::uint8_t> bytes = {
        0xFC, 0x00, 30, 0x00,              // SST, 30 data bytes
        3, 0, 0, 0, 2, 0, 0, 0,            // total 3, unique 2
        2, 0, 0x08 | 0x04, 1, 0, 2, 0, 0, 0,  // "hi": rich (1 run) and phonetic (2 bytes)
        'h', 'i', 0, 0, 1, 0, 0xAA, 0xBB,  // characters, the run, the phonetic bytes
        4, 0, 0x00, 'a', 'b',              // "ab.." compressed ...
        0x3C, 0x00, 5, 0x00,               // CONTINUE
        0x01, 0x2D, 0x4E, 0x87, 0x65,      // ... goes on wide: 中文
    };
    SharedStringTable sst;
    ParseResult r = sst.ParseFrom(bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.used, bytes.size());
    ASSERT_EQ(sst.unique(), 2u);
    EXPECT_EQ(sst.total(), 3u);
    EXPECT_FALSE(sst.isWide(0));
    EXPECT_EQ(sst.bytes(0), "hi");
    EXPECT_TRUE(sst.isWide(1));
    EXPECT_EQ(sst.bytes(1), wide(u"ab中文"));
}

TEST(SharedStringTable, AStringLongerThanItsRecordIsMalformed) {
    std::vector<std::uint8_t> bytes = {0xFC, 0x00, 13, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 200, 0, 0, 'a', 'b'};
    EXPECT_EQ(SharedStringTable{}.ParseFrom(bytes).status, ParseStatus::Malformed);
    // a wide character cut in half by the record's end
    std::vector<std::uint8_t> cut = {0xFC, 0x00, 14, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a', 0, 'b'};
    EXPECT_EQ(SharedStringTable{}.ParseFrom(cut).status, ParseStatus::Malformed);
}

}  // namespace
