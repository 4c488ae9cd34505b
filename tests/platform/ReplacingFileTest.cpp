// A file put in place only once complete: what a failed write leaves behind,
// and the mode a new file gets.
#include <gtest/gtest.h>
#include <sys/stat.h>


#include "platform/ReplacingFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;

TEST(ReplacingFile, CommitPutsTheWholeFileInPlace) {
    TempDir dir;
    testsupport::WriteFile(dir.file("f"), "earlier");
    {
        platform::ReplacingFile file(dir.file("f"));
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.write("new ", 4));
        ASSERT_TRUE(file.write("bytes", 5));
        EXPECT_EQ(ReadFile(dir.file("f")), "earlier") << "nothing changes before the commit";
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(ReadFile(dir.file("f")), "new bytes");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(ReplacingFile, AFailedOrAbandonedWriteKeepsTheEarlierFile) {
    TempDir dir;
    const std::string path = dir.file("f");
    testsupport::WriteFile(path, "earlier");
    // the disk fills up after 1000 bytes
    bool committed = testsupport::RunWithFileSizeLimit(1000, [&] {
        platform::ReplacingFile file(path);
        std::string chunk(600, 'x');
        bool wrote = file.write(chunk.data(), chunk.size()) && file.write(chunk.data(), chunk.size());
        return file.commit() || wrote;
    });
    EXPECT_FALSE(committed) << "a write past the full disk fails, and so does the commit after it";
    EXPECT_EQ(ReadFile(path), "earlier");
    {
        platform::ReplacingFile abandoned(path);
        ASSERT_TRUE(abandoned.write("half", 4));
    }
    EXPECT_EQ(ReadFile(path), "earlier");
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
    EXPECT_FALSE(platform::ReplacingFile(dir.file("no-such-folder/f")).ok());
}

TEST(ReplacingFile, ANewFileGetsTheModeTheUmaskGives) {
    TempDir dir;
    for (mode_t mask : {mode_t(077), mode_t(022), mode_t(027)}) {
        mode_t earlier = ::umask(mask);
        {
            platform::ReplacingFile file(dir.file("f"));
            ASSERT_TRUE(file.write("x", 1));
            ASSERT_TRUE(file.commit());
        }
        ::umask(earlier);
        struct stat st {};
        ASSERT_EQ(::stat(dir.file("f").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

}  // namespace
