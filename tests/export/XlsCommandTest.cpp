// devmgr xls write | dump as processes: the field format both ways, and the
// errors of bad input.
#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using testsupport::BinPath;
using testsupport::RunProcess;
using testsupport::TempDir;

testsupport::ProcessResult xls(const TempDir& dir, std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), {BinPath("devmgr"), "xls"});
    args.insert(args.end(), {"--log-file", dir.file("Log.txt")});
    return RunProcess(args, input, std::chrono::seconds(30), dir.path());
}

TEST(XlsCommand, WriteThenDumpGivesTheSameRows) {
    TempDir dir;
    const std::string rows =
        "w:序号\tw:卡号\tw:持卡人\n"
        "i:1\ts:12345678\tw:张三\n"
        "\n"
        "i:-536870912\ti:2147483647\tf:0.1\t\ts:tab\\there\\nnew line \\\\ end\n"
        "\t\tw:a\\tb\n"
        "\n";
    auto w = xls(dir, {"write", dir.file("a.xls"), "--sheet", "用户信息表"}, rows);
    ASSERT_EQ(w.exitCode, 0) << w.err;
    auto d = xls(dir, {"dump", dir.file("a.xls")});
    ASSERT_EQ(d.exitCode, 0) << d.err;
    // an integer past the 30 bits of an RK is stored as a Number and reads back as one
    std::string expected = rows;
    expected.replace(expected.find("i:2147483647"), 2, "f:");
    EXPECT_EQ(d.out, "# sheet 用户信息表\n" + expected);

    auto plain = xls(dir, {"write", dir.file("b.xls")}, "s:中文\n");  // 8-bit text is GBK bytes
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(xls(dir, {"dump", dir.file("b.xls")}).out, "# sheet Sheet1\ns:中文\n");
}

TEST(XlsCommand, BadInputIsAUsageError) {
    TempDir dir;
    struct Case { std::vector<std::string> args; const char* input; const char* message; } cases[] = {
        {{"write", "x.xls"}, "i:12x\n", "line 1, field 1"},
        {{"write", "x.xls"}, "\ti:99999999999\n", "line 1, field 2"},
        {{"write", "x.xls"}, "f:nan\n", "not a finite number"},
        {{"write", "x.xls"}, "x:1\n", "a field is i:, f:, s:, w: or empty"},
        {{"write", "x.xls"}, "s:a\\qb\n", "escapes"},
        {{"write", "x.xls", "--sheet", "a/b"}, "", "cannot be a sheet name"},
        {{"write"}, "", "usage"},
        {{"read", "x.xls"}, "", "usage"},
        {{"dump", "x.xls", "extra"}, "", "usage"},
    };
    for (const auto& c : cases) {
        auto r = xls(dir, c.args, c.input);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::string wide(257, '\t');
    auto r = xls(dir, {"write", "x.xls"}, wide + "i:1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("256 columns"), std::string::npos) << r.err;
}

TEST(XlsCommand, FilesThatCannotBeReadOrWrittenFail) {
    TempDir dir;
    auto d = xls(dir, {"dump", dir.file("absent.xls")});
    EXPECT_EQ(d.exitCode, 1);
    EXPECT_NE(d.err.find("cannot read"), std::string::npos);
    auto w = xls(dir, {"write", dir.file("no/folder/x.xls")}, "i:1\n");
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_NE(w.err.find("cannot write"), std::string::npos);
}

}  // namespace
