// Timer.ini and the like: Windows profile files read and changed in place.
#include <gtest/gtest.h>


#include "platform/ProfileFile.h"
#include "support/TempDir.h"

namespace {

using platform::ProfileFile;

TEST(ProfileFile, ReadsKeysOfTheirSectionOnly) {
    ProfileFile p = ProfileFile::Parse("[A]\r\nUserTime = 12 \r\nAttendTime=\r\n[b]\nUserTime=7\n; UserTime=99\n");
    EXPECT_EQ(p.get("A", "UserTime"), "12");
    EXPECT_EQ(p.get("a", "usertime"), "12");  // names compare as Windows does
    EXPECT_EQ(p.get("A", "AttendTime"), "");
    EXPECT_EQ(p.get("B", "UserTime"), "7");
    EXPECT_EQ(p.get("B", "AttendTime"), std::nullopt);
    EXPECT_EQ(p.get("C", "UserTime"), std::nullopt);
}

TEST(ProfileFile, SetKeepsEverythingElse) {
    const std::string before = "; kept\r\n[00A1B2C3D4E5]\r\nUserTime=1\r\nOther=x\r\n\r\n[ff00ff00ff00]\r\nUserTime=5\r\ngarbage \x01\xFF line\r\n";
    ProfileFile p = ProfileFile::Parse(before);
    ASSERT_TRUE(p.set("00a1b2c3d4e5", "UserTime", "42"));
    ASSERT_TRUE(p.set("00A1B2C3D4E5", "AttendTime", "43"));
    ASSERT_TRUE(p.set("112233445566", "UserTime", "0"));
    EXPECT_EQ(p.text(),
              "; kept\r\n[00A1B2C3D4E5]\r\nUserTime=42\r\nOther=x\r\nAttendTime=43\r\n\r\n[ff00ff00ff00]\r\nUserTime=5\r\n"
              "garbage \x01\xFF line\r\n[112233445566]\r\nUserTime=0\r\n");
    EXPECT_FALSE(p.set("A]\n[B", "k", "v"));
    EXPECT_FALSE(p.set("A", "k=", "v"));
    EXPECT_FALSE(p.set("A", "k", "1\r\nx=2"));
}

TEST(ProfileFile, DamagedOrMissingFilesReadAsEmpty) {
    testsupport::TempDir dir;
    EXPECT_EQ(ProfileFile::Load(dir.file("none")).get("A", "k"), std::nullopt);
    testsupport::WriteFile(dir.file("big.ini"), "[A]\nk=1\n" + std::string(ProfileFile::kMaxBytes, 'x'));
    EXPECT_EQ(ProfileFile::Load(dir.file("big.ini")).get("A", "k"), std::nullopt);
    testsupport::WriteFile(dir.file("odd.ini"), std::string("\0\0[A\n=\n[]\nk\n[A]\nk=v", 19));
    EXPECT_EQ(ProfileFile::Load(dir.file("odd.ini")).get("A", "k"), "v");
}

TEST(ProfileFile, SaveReplacesTheFileWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Timer.ini");
    testsupport::WriteFile(path, "[X]\nk=old\n");
    ProfileFile p = ProfileFile::Load(path);
    ASSERT_TRUE(p.set("X", "k", "new"));
    ASSERT_TRUE(p.save(path));
    EXPECT_EQ(testsupport::ReadFile(path), "[X]\r\nk=new\r\n");
    // written beside and renamed: nothing else is left in the folder
    EXPECT_EQ(dir.entries(), 1u);
    EXPECT_FALSE(p.save(dir.file("missing/Timer.ini")));
}

}  // namespace
