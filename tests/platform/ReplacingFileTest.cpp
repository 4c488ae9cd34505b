// A file put in place only once complete: what a failed write leaves behind,
// and the mode a new file gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>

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
        // The scope ends without a commit, so destroying the file must leave the earlier content
        // in place and remove whatever it wrote meanwhile.
        platform::ReplacingFile abandoned(path);
        ASSERT_TRUE(abandoned.write("half", 4));
    }
    EXPECT_EQ(ReadFile(path), "earlier");
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
    // A path inside a folder that does not exist fails at construction, which ok() reports.
    EXPECT_FALSE(platform::ReplacingFile(dir.file("no-such-folder/f")).ok());
}

TEST(ReplacingFile, ANewFileGetsTheModeTheUmaskGives) {
    TempDir dir;
    // The expected bits are 0666 with the mask's bits cleared, e.g. mask 027 gives 0640. From the
    // second pass on, f already exists, so its replacement still takes its mode from the umask and
    // not from the earlier file. The earlier umask is put back before stat so later tests keep it.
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

namespace fs = std::filesystem;

// What a path holds decides what is written where: the user's link is
// followed to its target, the program's own name is replaced whatever it is.
TEST(ReplacingFile, AUsersLinkIsFollowedAProgramsNameIsReplaced) {
    TempDir dir;
    testsupport::WriteFile(dir.file("target"), "earlier");
    fs::create_symlink("target", dir.file("users"));
    fs::create_symlink("target", dir.file("programs"));
    // True only if both the write and the commit succeed; the OutputPath kind decides whether a
    // symbolic link at the path is written through or replaced.
    auto write = [](const std::string& path, platform::OutputPath kind) {
        platform::ReplacingFile file(path, kind);
        return file.write("new", 3) && file.commit();
    };
    ASSERT_TRUE(write(dir.file("users"), platform::OutputPath::UserChosen));
    EXPECT_TRUE(fs::is_symlink(dir.file("users")));
    EXPECT_EQ(ReadFile(dir.file("target")), "new");

    // The target is reset so the ProgramOwn case can show that the target keeps "earlier".
    testsupport::WriteFile(dir.file("target"), "earlier");
    ASSERT_TRUE(write(dir.file("programs"), platform::OutputPath::ProgramOwn));
    EXPECT_FALSE(fs::is_symlink(dir.file("programs"))) << "the link itself is replaced";
    EXPECT_EQ(ReadFile(dir.file("programs")), "new");
    EXPECT_EQ(ReadFile(dir.file("target")), "earlier");
    // The three entries are target, the users link and programs, which is now a regular file.
    EXPECT_EQ(dir.entries(), 3u) << "no temporary left";

    // a link to nothing yet: the file is made where it points
    fs::create_symlink("made", dir.file("dangling"));
    // The link is relative, so the new file "made" appears in the link's own folder and the link
    // stays a link.
    ASSERT_TRUE(write(dir.file("dangling"), platform::OutputPath::UserChosen));
    EXPECT_EQ(ReadFile(dir.file("made")), "new");
    EXPECT_TRUE(fs::is_symlink(dir.file("dangling")));
}

// The reasons are the standard system error texts. commit on a file that failed to open returns
// false, and the count of 3 (loop, folder, to-folder) shows nothing else was created.
TEST(ReplacingFile, WhatCannotBeWrittenSaysWhy) {
    TempDir dir;
    fs::create_symlink("loop", dir.file("loop"));
    fs::create_directory(dir.file("folder"));
    fs::create_symlink("folder", dir.file("to-folder"));
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("loop"), "Too many levels of symbolic links"},
        {dir.file("to-folder"), "Is a directory"},
        {dir.file("none/f"), "No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        platform::ReplacingFile file(path);
        EXPECT_FALSE(file.ok()) << path;
        EXPECT_EQ(file.reason(), reason) << path;
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(dir.entries(), 3u);
}

// The reader is started first on another thread because opening a FIFO for writing blocks until a
// reader opens it. is_fifo and the single entry show the FIFO itself received the bytes rather
// than being replaced.
TEST(ReplacingFile, AFifoIsWrittenStraightInto) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
    {
        platform::ReplacingFile file(fifo);
        ASSERT_TRUE(file.ok()) << file.reason();
        ASSERT_TRUE(file.write("through the pipe", 16));
        ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(reader.get(), "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(dir.entries(), 1u);
}

}  // namespace
