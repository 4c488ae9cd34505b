#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "support/TempDir.h"

namespace {

using platform::WriteLog;
using testsupport::ReadFile;

// Each entry opens with its local date and time ("2026-12-13 19:30:01 "); the
// entries come back without it, once it is checked.
std::vector<std::string> entries(const std::string& content) {
    static const std::regex stamp(R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) )");
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = content.find("\r\n", start)) != std::string::npos; start = at + 2) {
        std::string line = content.substr(start, at - start);
        std::smatch m;
        if (!std::regex_search(line, m, stamp)) {
            ADD_FAILURE() << "no date and time in front: " << line;
        } else {
            std::tm written{};
            written.tm_year = std::stoi(m[1]) - 1900;
            written.tm_mon = std::stoi(m[2]) - 1;
            written.tm_mday = std::stoi(m[3]);
            written.tm_hour = std::stoi(m[4]);
            written.tm_min = std::stoi(m[5]);
            written.tm_sec = std::stoi(m[6]);
            written.tm_isdst = -1;
            // local time: read back as local, it is this very moment
            EXPECT_LE(std::abs(std::difftime(std::time(nullptr), std::mktime(&written))), 60) << line;
            line = m.suffix();
        }
        out.push_back(line);
    }
    EXPECT_EQ(start, content.size()) << "text after the last line end";
    return out;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::OpenLog(m_dir.file("Log.txt"))); }
    std::string content() const { return ReadFile(m_dir.file("Log.txt")); }
    testsupport::TempDir m_dir;
};

TEST_F(LogTest, EntryHasTheExactFormat) {
    WriteLog("vantrel\\vantrelDlg", 42, "GetInitParam Unknow Exception occur!::%d", 10054);
    EXPECT_EQ(entries(content()).at(0), "FILE :vantrel\\vantrelDlg , LINE :42 , Log:GetInitParam Unknow Exception occur!::10054 ||end");
}

TEST_F(LogTest, TwoEntriesAreTwoLinesAndTheFileIsAppended) {
    WriteLog("a", 1, "first");
    WriteLog("b", 2, "second");
    ASSERT_TRUE(platform::OpenLog(m_dir.file("Log.txt")));  // reopening appends
    WriteLog("c", 3, "third");
    auto lines = entries(content());
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_TRUE(l.ends_with("||end")) << l;
    EXPECT_NE(lines[2].find("third"), std::string::npos);
}

TEST_F(LogTest, LongMessageKeepsItsFirst1023Bytes) {
    std::string message(2000, 'x');
    message[1022] = 'L';
    message[1023] = 'N';
    WriteLog("s", 7, "%s", message.c_str());
    auto lines = entries(content());
    ASSERT_EQ(lines.size(), 1u);
    std::string expected = "FILE :s , LINE :7 , Log:" + message.substr(0, 1023) + " ||end";
    EXPECT_EQ(lines[0], expected);
}

TEST_F(LogTest, CutLeavesNoHalfCharacter) {
    std::string message = std::string(1022, 'x') + "中";  // the cut falls inside the character
    WriteLog("s", 1, "%s", message.c_str());
    EXPECT_EQ(entries(content()).at(0), "FILE :s , LINE :1 , Log:" + std::string(1022, 'x') + " ||end");
}

TEST_F(LogTest, EntriesFromManyThreadsNeverInterleave) {
    constexpr int kThreads = 8, kEntries = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            std::string body(300 + t * 50, static_cast<char>('a' + t));
            for (int i = 0; i < kEntries; ++i) WriteLog("worker", t, "%s", body.c_str());
        });
    for (auto& th : threads) th.join();
    auto lines = entries(content());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEntries));
    for (const auto& l : lines) {
        std::istringstream in(l);
        int t = -1;
        ASSERT_EQ(std::sscanf(l.c_str(), "FILE :worker , LINE :%d", &t), 1) << l;
        std::string expected = "FILE :worker , LINE :" + std::to_string(t) + " , Log:" +
                               std::string(300 + t * 50, static_cast<char>('a' + t)) + " ||end";
        ASSERT_EQ(l, expected);
    }
}

TEST(LogOpen, FailsWhereNoFileCanBeMade) {
    testsupport::TempDir dir;
    EXPECT_FALSE(platform::OpenLog(dir.path()));  // a folder, not a file
    std::string reason;
    EXPECT_FALSE(platform::OpenLog(dir.file("missing/Log.txt"), &reason));
    EXPECT_EQ(reason, std::strerror(ENOENT)) << "the system's reason, for the warning that names it";
}

}  // namespace
