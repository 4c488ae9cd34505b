// devmgr records as an office's script runs it: the same cache, query and
// workbooks as the dialogs, the files written on standard output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "command/CommandLab.h"
#include "devsim/RecordFiles.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::RunProcess;

constexpr std::int32_t kMay1 = 1525132800 + 28800;
const std::string kMac = "00A1B2C3D4E5";

class RecordsCommand : public ::testing::Test {
protected:
    RecordsCommand()
        : lab(60005, {{"state", {{"timestamps", {{"0", "3"}, {"1", "4"}}}}},
                      {"exports",
                       {{"4", {{"hex", testsupport::ToHex(devsim::UserInfoBytes({{1, "A1", "Ann"}, {2, "B2", "Bob"}, {3, "", "No"}}))}}},
                        {"5", {{"hex", testsupport::ToHex(devsim::AttendInfoBytes({{kMay1 + 1, "A1", 1}, {kMay1 + 86400, "A1", 2},
                                                                    {kMay1 + 2, "B2", 2}}))}}}}}}) {
        setenv("TZ", "UTC", 1);
    }
    testsupport::ProcessResult run(std::vector<std::string> args) {
        std::vector<std::string> argv{testsupport::BinPath("devmgr"), "records", lab.address(), "60005", "--timing-scale",
                                      "0.2", "--program-dir", dir.path(), "--log-file", dir.file("Log.txt")};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProcess(argv, "", std::chrono::seconds(60));
    }
    // The rows of the workbook as xls dump prints them.
    std::string dump(const std::string& file) {
        return RunProcess({testsupport::BinPath("devmgr"), "xls", "dump", file, "--log-file", dir.file("Log.txt")}).out;
    }
    commandtest::CommandLab lab;
    testsupport::TempDir dir;
};

TEST_F(RecordsCommand, QueriesTheCardsNamedWithinTheDates) {
    auto r = run({"--mac", kMac, "--from", "2018-05-01", "--to", "2018-05-01", "--cards", "A1,Z9", "--out", dir.file("rec")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.out.back(), '\n');
    std::string file = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(file.rfind(dir.file("rec_"), 0), 0u) << file;
    EXPECT_EQ(dump(file), "# sheet 打卡记录表\nw:序号\tw:卡号\tw:持卡人\tw:出勤状态\tw:时间\n"
                          "i:1\ts:A1\tw:Ann\tw:签到\ts:2018-05-01 00:00:01\n");
    EXPECT_TRUE(std::filesystem::exists(dir.file(kMac + "/attendinfo")));
}

TEST_F(RecordsCommand, PersonnelListAndErrors) {
    auto r = run({"--mac", kMac, "--personnel", "--out", dir.file("people")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dump(r.out.substr(0, r.out.size() - 1)),
              "# sheet 用户信息表\nw:序号\tw:卡号\tw:持卡人姓名\ni:1\ts:A1\tw:Ann\ni:2\ts:B2\tw:Bob\n");

    r = run({"--mac", kMac, "--cards", "Z9", "--out", dir.file("none")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("msgbox: 对不起，没有找到符合条件的记录!"), std::string::npos) << r.err;

    for (std::vector<std::string> bad : {std::vector<std::string>{"--mac", "../../etc", "--out", dir.file("x")},
                                         {"--mac", kMac}, {"--mac", kMac, "--out", dir.file("x"), "--from", "May 1"}}) {
        r = run(bad);
        EXPECT_EQ(r.exitCode, 2) << bad[1];
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../../etc/userinfo"));
}

}  // namespace
