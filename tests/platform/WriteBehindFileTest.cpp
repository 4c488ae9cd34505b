#include <gtest/gtest.h>


#include "platform/WriteBehindFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

// Writes size bytes in pieces of piece bytes, each in the middle of a buffer
// taken back from the file where one is spare, as a receiver of frames does.
bool writeInPieces(platform::WriteBehindFile& file, std::size_t size, std::size_t piece, std::string& expected) {
    bool ok = true;
    for (std::size_t done = 0, n = 0; done < size; ++n) {
        std::size_t take = std::min(piece + n % 3, size - done);  // pieces of changing size
        std::string buffer = file.spareBuffer();
        buffer.assign(7, '#');
        for (std::size_t i = 0; i < take; ++i) buffer += static_cast<char>((done + i) * 131 >> 3);
        buffer += "tail";
        expected.append(buffer, 7, take);
        ok = file.write(std::move(buffer), 7, take) && ok;
        done += take;
    }
    return ok;
}

TEST(WriteBehindFile, PiecesReachTheFileInOrderAndInPlaceOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir.file("f");
    testsupport::WriteFile(path, "earlier");
    std::string expected;
    {
        platform::WriteBehindFile file(path);
        ASSERT_TRUE(file.ok());
        // more than may wait at once, so the writer is waited for on the way
        ASSERT_TRUE(writeInPieces(file, 3 * platform::WriteBehindFile::kBytesWaitingMax, 65536, expected));
        EXPECT_EQ(ReadFile(path), "earlier") << "nothing in place before the commit";
        EXPECT_FALSE(file.write("short", 3, 3)) << "a piece beyond its buffer is refused";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_TRUE(ReadFile(path) == expected);
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
}

TEST(WriteBehindFile, AFullDiskFailsTheFileAndKeepsTheEarlierOne) {
    TempDir dir;
    const std::string path = dir.file("f");
    testsupport::WriteFile(path, "earlier");
    // the disk fills up after 1 MiB
    bool committed = testsupport::RunWithFileSizeLimit(1 << 20, [&] {
        platform::WriteBehindFile file(path);
        std::string expected;
        bool wrote = writeInPieces(file, 3 << 20, 65536, expected);
        return file.commit() || wrote;
    });
    EXPECT_FALSE(committed) << "a failed disk write fails the later writes or the commit";
    EXPECT_EQ(ReadFile(path), "earlier");
    {
        platform::WriteBehindFile abandoned(path);
        ASSERT_TRUE(abandoned.write("half", 0, 4));
    }
    EXPECT_EQ(ReadFile(path), "earlier");
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
    platform::WriteBehindFile nowhere(dir.file("no-such-folder/f"));
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write("x", 0, 1));
    EXPECT_FALSE(nowhere.commit());
}

}  // namespace
