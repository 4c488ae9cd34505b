// devmgr xls write | dump as processes: the field format both ways, and the
// errors of bad input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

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
        "w:cr\\r esc\\x1b[2J del\\x7f csi\\xc2\\x9b nul\\x00\ts:bell\\x07\n"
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
        {{"write", "x.xls"}, "s:a\\x4\n", "escapes"},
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
    EXPECT_NE(w.err.find("cannot write " + dir.file("no/folder/x.xls") + ": No such file or directory"), std::string::npos)
        << w.err;
}

// Peak resident memory of `devmgr xls dump FILE` in KiB (the kernel's account
// of the child, taken at its end), its standard output into out.
long dumpPeakKib(const TempDir& dir, const std::string& file, const std::string& out) {
    const testsupport::ChildExec program({BinPath("devmgr"), "xls", "dump", file, "--log-file", dir.file("Log.txt")});
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        program.run();
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

// A sheet as wide as BIFF8 allows and nearly empty: a full first row, then
// four cells per row, scattered over the columns. Loading it must cost about
// its cells, not rows x width. What the program takes anyway (its libraries,
// the heap it starts with) is the same for a one-cell workbook, so that one's
// peak is the baseline taken off.
TEST(XlsCommand, DumpOfAWideSparseSheetStaysWithinThreeTimesTheFile) {
    TempDir dir;
    constexpr int kRows = 65536, kColumns = 256;
    std::string rows;
    for (int c = 0; c < kColumns; ++c) rows += (c ? "\t" : "") + std::string("i:") + std::to_string(c);
    for (int r = 1; r < kRows; ++r) {
        std::set<int> columns = {r * 37 % kColumns, r * 101 % kColumns, r * 13 % kColumns, r * 211 % kColumns};
        rows += "\n";
        int at = 0;
        for (int c : columns) {
            rows += std::string(c - at, '\t') + "i:" + std::to_string(r * 1000 + c);
            at = c;
        }
    }
    ASSERT_EQ(xls(dir, {"write", dir.file("wide.xls")}, rows).exitCode, 0);
    ASSERT_EQ(xls(dir, {"write", dir.file("one.xls")}, "i:1").exitCode, 0);

    const long fileKib = static_cast<long>(std::filesystem::file_size(dir.file("wide.xls")) / 1024);
    const long baseline = dumpPeakKib(dir, dir.file("one.xls"), dir.file("one.txt"));
    const long peak = dumpPeakKib(dir, dir.file("wide.xls"), dir.file("wide.txt"));
    ASSERT_GT(baseline, 0);
    ASSERT_GT(peak, 0);
    EXPECT_LE(peak - baseline, 3 * fileKib) << "file " << fileKib << " KiB, peak " << peak << " KiB, baseline " << baseline;
    EXPECT_EQ(testsupport::ReadFile(dir.file("wide.txt")), "# sheet Sheet1\n" + rows + "\n") << "and the dump is the sheet";
}

}  // namespace
