// The compound-file container alone: header and directory as written, the
// mini stream below 4096 bytes, DIFAT sectors past 109 FAT sectors, names.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "BiffWalk.h"
#include "export/CompoundDocument.h"
#include "support/TempDir.h"

namespace {

using namespace xls;
using testsupport::TempDir;

std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return v;
}

bool writeOne(const std::string& path, const std::vector<std::uint8_t>& data) {
    CompoundDocument doc;
    return doc.Create(path) && doc.CreateStream("Workbook") && doc.WriteStream("Workbook", data) && doc.Close();
}

std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST(CompoundDocument, HeaderAndDirectoryAsWritten) {
    TempDir dir;
    const std::string path = dir.file("a.xls");
    ASSERT_TRUE(writeOne(path, pattern(1000)));
    auto file = xlstest::ReadBytes(path);
    // header, FAT, directory, two sectors of mini stream, one of mini FAT
    ASSERT_EQ(file.size(), 512u * 6);
    EXPECT_TRUE(std::equal(std::begin(cfb::kSignature), std::end(cfb::kSignature), file.begin()));
    EXPECT_EQ(file[24] | file[25] << 8, 0x003B);  // minor version
    EXPECT_EQ(file[26] | file[27] << 8, 3);
    EXPECT_EQ(file[28] | file[29] << 8, 0xFFFE);
    EXPECT_EQ(file[30] | file[31] << 8, 9);
    EXPECT_EQ(file[32] | file[33] << 8, 6);
    EXPECT_EQ(u32At(file, 44), 1u);     // FAT sectors
    EXPECT_EQ(u32At(file, 48), 1u);     // first directory sector
    EXPECT_EQ(u32At(file, 56), 4096u);  // mini-stream cutoff
    EXPECT_EQ(u32At(file, 64), 1u);     // mini FAT sectors
    EXPECT_EQ(u32At(file, 68), cfb::kEndOfChain);
    EXPECT_EQ(u32At(file, 72), 0u);
    EXPECT_EQ(u32At(file, 76), 0u);
    for (std::size_t i = 1; i < 109; ++i) EXPECT_EQ(u32At(file, 76 + 4 * i), cfb::kFreeSect);
    // FAT: sector 0 itself, the directory's single sector
    EXPECT_EQ(u32At(file, 512), cfb::kFatSect);
    EXPECT_EQ(u32At(file, 516), cfb::kEndOfChain);

    CompoundDocument doc;
    ASSERT_TRUE(doc.Open(path));
    const auto& entries = doc.directory();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, u"Root Entry");
    EXPECT_EQ(entries[0].type, cfb::kTypeRoot);
    EXPECT_EQ(entries[0].child, 1u);
    EXPECT_EQ(entries[0].size, 1024u);  // the mini stream: 16 mini sectors
    EXPECT_EQ(entries[1].name, u"Workbook");
    EXPECT_EQ(entries[1].type, cfb::kTypeStream);
    EXPECT_EQ(entries[1].size, 1000u);
    EXPECT_EQ(entries[1].start, 0u);  // mini sector 0
    for (int i : {0, 1}) {
        EXPECT_EQ(entries[i].color, cfb::kBlack);
        EXPECT_EQ(entries[i].left, cfb::kNoStream);
        EXPECT_EQ(entries[i].right, cfb::kNoStream);
    }
    EXPECT_EQ(entries[1].child, cfb::kNoStream);
    EXPECT_EQ(file[1024 + 64], 22);  // name lengths in bytes, with the terminating zero
    EXPECT_EQ(file[1024 + 128 + 64], 18);
    EXPECT_TRUE(std::all_of(file.begin() + 1024 + 256, file.begin() + 1536, [](auto b) { return b == 0; }));
}

TEST(CompoundDocument, StreamsRoundTripInMiniAndRegularSectors) {
    TempDir dir;
    struct Case { std::size_t size; bool mini; } cases[] = {
        {0, false}, {1, true}, {64, true}, {4095, true}, {4096, false}, {4097, false}, {300000, false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("s.bin");
        auto data = pattern(c.size);
        ASSERT_TRUE(writeOne(path, data)) << c.size;
        CompoundDocument doc;
        ASSERT_TRUE(doc.Open(path)) << c.size;
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(doc.ReadStream("workbook", back)) << c.size;  // names compare without case
        EXPECT_EQ(back, data) << c.size;
        EXPECT_EQ(doc.directory()[0].size > 0, c.mini) << c.size;
        EXPECT_EQ(doc.header().firstMiniFatSector != cfb::kEndOfChain, c.mini) << c.size;
        auto file = xlstest::ReadBytes(path);
        EXPECT_EQ(file.size() % 512, 0u);
    }
}

// A stream handed over piece by piece while the file is written gives the
// same file as the stream handed over whole.
TEST(CompoundDocument, FilledStreamGivesTheSameFileAsWholeBytes) {
    TempDir dir;
    for (std::size_t size : {std::size_t(1), std::size_t(4095), std::size_t(4096), std::size_t(300001)}) {
        auto data = pattern(size);
        ASSERT_TRUE(writeOne(dir.file("whole.bin"), data)) << size;
        CompoundDocument doc;
        ASSERT_TRUE(doc.Create(dir.file("filled.bin")) && doc.CreateStream("Workbook")) << size;
        int pieces = 0;
        ASSERT_TRUE(doc.WriteStream("Workbook", size, [&](const CompoundDocument::StreamWrite& write) {
            for (std::size_t at = 0; at < size; at += 1000, ++pieces)
                if (!write(std::span<const std::uint8_t>(data).subspan(at, std::min<std::size_t>(1000, size - at))))
                    return false;
            return true;
        }));
        ASSERT_TRUE(doc.Close()) << size;
        EXPECT_EQ(pieces, static_cast<int>((size + 999) / 1000));
        EXPECT_TRUE(xlstest::ReadBytes(dir.file("filled.bin")) == xlstest::ReadBytes(dir.file("whole.bin"))) << size;
    }
}

// The sectors are laid out for the announced size: a fill that hands over
// less or more, or gives up, fails the Close instead of writing a bad file quietly.
TEST(CompoundDocument, FilledStreamOfTheWrongSizeFailsTheClose) {
    TempDir dir;
    auto data = pattern(10000);
    auto closeWith = [&](std::size_t announced, std::size_t handed, bool result) {
        CompoundDocument doc;
        if (!doc.Create(dir.file("f.bin")) || !doc.CreateStream("Workbook")) {
            ADD_FAILURE() << "cannot create";
            return false;
        }
        bool taken = true;
        doc.WriteStream("Workbook", announced, [&](const CompoundDocument::StreamWrite& write) {
            taken = write(std::span<const std::uint8_t>(data).first(handed));
            return result;
        });
        bool closed = doc.Close();
        if (handed > announced) {
            EXPECT_FALSE(taken);
        }
        return closed;
    };
    EXPECT_TRUE(closeWith(10000, 10000, true));
    EXPECT_FALSE(closeWith(10000, 9999, true));
    EXPECT_FALSE(closeWith(9999, 10000, true));
    EXPECT_FALSE(closeWith(10000, 10000, false));
    EXPECT_FALSE(closeWith(100, 99, true));  // in the mini stream too
    CompoundDocument doc;
    ASSERT_TRUE(doc.Create(dir.file("g.bin")) && doc.CreateStream("Workbook"));
    EXPECT_FALSE(doc.WriteStream("Workbook", 10, nullptr));
    EXPECT_FALSE(doc.WriteStream("Missing", 10, [](const CompoundDocument::StreamWrite&) { return true; }));
}

// 110 FAT sectors hold more than the header's 109 entries: one DIFAT sector.
TEST(CompoundDocument, DifatSectorsPast109FatSectors) {
    TempDir dir;
    const std::string path = dir.file("big.bin");
    auto data = pattern(13900 * 512);
    ASSERT_TRUE(writeOne(path, data));
    CompoundDocument doc;
    ASSERT_TRUE(doc.Open(path));
    EXPECT_EQ(doc.header().numFatSectors, 110u);
    EXPECT_EQ(doc.header().numDifatSectors, 1u);
    EXPECT_NE(doc.header().firstDifatSector, cfb::kEndOfChain);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(doc.ReadStream("Workbook", back));
    EXPECT_TRUE(back == data);
}

TEST(CompoundDocument, EntryNamesTheContainerRefuses) {
    TempDir dir;
    CompoundDocument doc;
    EXPECT_FALSE(doc.CreateStream("Workbook"));  // nothing created yet
    ASSERT_TRUE(doc.Create(dir.file("n.bin")));
    EXPECT_TRUE(doc.CreateStream(std::string(31, 'x')));
    EXPECT_FALSE(doc.CreateStream(std::string(32, 'y')));
    EXPECT_FALSE(doc.CreateStream(""));
    EXPECT_FALSE(doc.CreateStream("a/b"));
    EXPECT_TRUE(doc.CreateStream("Workbook"));
    EXPECT_FALSE(doc.CreateStream("WORKBOOK"));  // duplicate, names compare without case
    EXPECT_TRUE(doc.CreateStream("Other"));
    EXPECT_FALSE(doc.CreateStream("Fourth"));  // the directory sector holds four entries
    EXPECT_FALSE(doc.WriteStream("Missing", {}));

    // three streams, all found through the directory tree
    auto a = pattern(5000), b = pattern(100), c = pattern(10);
    ASSERT_TRUE(doc.WriteStream(std::string(31, 'x'), a));
    ASSERT_TRUE(doc.WriteStream("Workbook", b));
    ASSERT_TRUE(doc.WriteStream("Other", c));
    ASSERT_TRUE(doc.Close());
    CompoundDocument in;
    ASSERT_TRUE(in.Open(dir.file("n.bin")));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(in.ReadStream(std::string(31, 'x'), back));
    EXPECT_EQ(back, a);
    ASSERT_TRUE(in.ReadStream("Workbook", back));
    EXPECT_EQ(back, b);
    ASSERT_TRUE(in.ReadStream("Other", back));
    EXPECT_EQ(back, c);
    EXPECT_FALSE(in.ReadStream("Absent", back));
}

TEST(CompoundDocument, CreateAndOpenFailures) {
    TempDir dir;
    CompoundDocument doc;
    EXPECT_FALSE(doc.Create(dir.file("no/such/folder/x.xls")));
    EXPECT_FALSE(doc.Open(dir.file("absent.xls")));
    EXPECT_FALSE(doc.Open(dir.path()));  // a folder
    xlstest::WriteBytes(dir.file("text.xls"), pattern(2048));
    EXPECT_FALSE(doc.Open(dir.file("text.xls")));
    std::vector<std::uint8_t> header(cfb::kSignature, cfb::kSignature + 8);
    EXPECT_FALSE(doc.OpenMemory(header));  // the signature alone
}

}  // namespace
