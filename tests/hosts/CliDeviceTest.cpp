// devmgr's device subcommands as a process against devsim on loopback: what
// they print, their exit statuses and what the device received.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "command/CommandLab.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using commandtest::CommandLab;
using nlohmann::json;
using testsupport::BinPath;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::TempDir;

constexpr std::size_t kPackageSize = 131072;  // two TCP packets

// One run of the device test: the port the lab listens on, its command object, devmgr's arguments
// after the global options, and what must come back. outFile left empty means the saved file is
// not checked; err left empty means standard error must be empty, since it is compared exactly.
struct CliCase {
    const char* name;
    int httpPort;
    json command;                   // the device's "command" object
    std::vector<std::string> args;  // {addr}: the device, {nowhere}: nothing listens, {dir}: a scratch folder
    int exitCode;
    std::string out;                // standard output, exactly
    std::string err;                // standard error, exactly; "*" + text: contains text
    std::string outFile;            // when set: {dir}/out must hold this; "-": must not exist
};

// gtest prints a parameter with this, so a failing case is reported by its name and not as the
// bytes of the struct.
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class CliDevice : public testing::TestWithParam<CliCase> {};

// Replaces every occurrence of each placeholder, searching again from the start after each
// replacement; "{dir}/pkg.bin" with dir "/tmp/t" becomes "/tmp/t/pkg.bin". Placeholders are taken
// in the map's key order.
std::string expand(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values)
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
    return text;
}

TEST_P(CliDevice, Runs) {
    const CliCase& c = GetParam();
    TempDir dir;
    // The lab answers as the device, set up from the case's port and command object before devmgr
    // is started.
    CommandLab lab(c.httpPort, c.command);
    std::string package(kPackageSize, '\0');
    // Byte i is (i*7+3) mod 256, so 3, 10, 17 and so on: a dropped, doubled or shifted byte
    // changes what the comparison after the upload sees.
    for (std::size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 7 + 3);
    // Written for every case, including those that never upload, so "{dir}/pkg.bin" always names a
    // file that exists.
    testsupport::WriteFile(dir.file("pkg.bin"), package);

    // {nowhere} is a host where nothing listens on port 80, used by the cases whose connection
    // must fail.
    std::map<std::string, std::string> values{{"{addr}", lab.address()},
                                              {"{nowhere}", commandtest::UnreachableEndpoint(80).host},
                                              {"{dir}", dir.path()}};
    // Every run gets the same global options ahead of the case's arguments, with the log kept in
    // the scratch folder.
    std::vector<std::string> argv{BinPath("devmgr"), "--timing-scale", "0.02", "--log-file", dir.file("Log.txt")};
    for (const auto& a : c.args) argv.push_back(expand(a, values));
    auto r = RunProcess(argv, "", std::chrono::seconds(30));

    // Exit statuses in the table: 0 on success, 2 for usage errors, 1 for failures reported by the
    // device or transport, and 3 when the HTTP client itself fails.
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, expand(c.out, values));
    std::string err = expand(c.err, values);
    // A leading "*" turns the expectation into a substring match, for messages that hold text from
    // the system or the client library.
    if (err.starts_with("*"))
        EXPECT_NE(r.err.find(err.substr(1)), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err, err);
    // "-" is for failures that must leave nothing behind, such as a refused export or a log the
    // device cannot pack.
    if (c.outFile == "-") {
        EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
    } else if (!c.outFile.empty()) {
        EXPECT_EQ(ReadFile(dir.file("out")), c.outFile);
    }

    // An upload that succeeded left the whole package on the device.
    if (c.args.at(0) == "upload" && c.exitCode == 0) {
        // Waits for the lab to record one received file, since the device side may still be
        // storing it when devmgr exits.
        auto files = lab.waitReceived("file", 1);
        ASSERT_EQ(files.size(), 1u);
        // EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print both 128 KiB strings.
        EXPECT_TRUE(files[0] == package);
    }
}

// A file name that would end the request line or add headers to it is refused
// as the upgrade refuses it, before the device hears anything, on both transports.
TEST(CliUpload, NameThatBreaksTheRequestLineIsRefusedUnsent) {
    // Each name is tried on 8080 (HTTP) and 60005 (TCP). "shown" is how devmgr prints the name:
    // CR, LF and DEL escaped, a blank kept as it is.
    struct Case { int port; std::string name; std::string shown; } cases[] = {
        {8080, "pkg.bin\r\nX-Injected: 1", "pkg.bin\\r\\nX-Injected: 1"},
        {60005, "pkg.bin\r\nX-Injected:1", "pkg.bin\\r\\nX-Injected:1"},
        {8080, "my pkg.bin", "my pkg.bin"},
        {8080, "pkg\x7f.bin", "pkg\\x7f.bin"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        CommandLab lab(c.port);
        // The file really exists under that name, so the refusal comes from the name and not from
        // a missing file.
        testsupport::WriteFile(dir.file(c.name), "package");
        auto r = RunProcess({BinPath("devmgr"), "upload", lab.address(), std::to_string(c.port), dir.file(c.name), "--app",
                             "--timing-scale", "0.02", "--log-file", dir.file("Log.txt")},
                            "", std::chrono::seconds(30));
        // Refused with the usage status 2, like a bad argument, before any connection is made.
        EXPECT_EQ(r.exitCode, 2) << c.shown;
        EXPECT_NE(r.err.find("the file name '" + c.shown + "' holds a blank, a control character or DEL"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
        // Neither transport recorded anything, which proves the check runs before the first byte
        // is sent.
        EXPECT_TRUE(lab.entries("http").empty()) << c.shown;
        EXPECT_TRUE(lab.entries("tcp").empty()) << c.shown;
    }
}

// The device's reply lists b before a and carries a non-ASCII value and double quotes. query_http
// expects a JSON object with keys a, b, c and the quotes escaped.
const json kCanned = {{"replies", {{"getX", "?b=2&a=中&c=\"q\""}}}};

// The last argument names each instance after its name field, e.g. Cli/CliDevice.Runs/send_http.
// Port 60005 selects the TCP transport and 8080 selects HTTP.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliDevice,
    testing::Values(
        // replies as JSON, keys in the device's order, on both transports
        CliCase{"send_http", 8080, json::object(), {"send", "{addr}", "8080", "setRebootParm", "a=1", "b=x=y"}, 0,
                "{\"result\":\"10000\"}\n", ""},
        CliCase{"query_http", 8080, kCanned, {"query", "{addr}", "8080", "getX"}, 0,
                "{\"a\":\"中\",\"b\":\"2\",\"c\":\"\\\"q\\\"\"}\n", ""},
        CliCase{"query_port_60005_goes_over_tcp", 60005, {{"state", {{"kernelBusy", true}}}},
                {"query", "{addr}", "60005", "getUpdateKernelStatus"}, 0,
                "{\"result\":\"10000\",\"updateStatus\":\"1\"}\n", ""},
        CliCase{"tcp", 60005, {{"state", {{"serialType", "2"}}}}, {"tcp", "{addr}", "60005", "5024"}, 0,
                "{\"result\":\"10000\",\"setType\":\"2\"}\n", ""},
        // transfers
        CliCase{"upload_tcp_app", 60005, json::object(), {"upload", "{addr}", "60005", "{dir}/pkg.bin", "--app"}, 0,
                "uploaded {dir}/pkg.bin\n", ""},
        CliCase{"upload_http_kernel", 8080, json::object(), {"upload", "{addr}", "8080", "{dir}/pkg.bin", "--kernel"}, 0,
                "uploaded {dir}/pkg.bin\n", ""},
        CliCase{"upload_http_app", 8080, json::object(), {"upload", "{addr}", "8080", "--app", "{dir}/pkg.bin"}, 0,
                "uploaded {dir}/pkg.bin\n", ""},
        CliCase{"log_http", 8080, {{"log", {{"text", "log line"}}}}, {"log", "{addr}", "8080", "{dir}/out"}, 0,
                "saved {dir}/out\n", "", "log line"},
        CliCase{"export_kind_4", 60005, {{"exports", {{"4", {{"text", "people"}}}}}},
                {"export", "{addr}", "60005", "{dir}/out", "--kind", "4"}, 0, "saved {dir}/out\n", "", "people"},
        // usage errors
        CliCase{"send_missing_name", 8080, json::object(), {"send", "{addr}", "8080"}, 2, "", "*devmgr send: missing arguments"},
        CliCase{"send_host_not_ipv4", 8080, json::object(), {"send", "device.local", "8080", "x"}, 2, "",
                "*HOST must be an IPv4 address"},
        CliCase{"send_param_without_equals", 8080, json::object(), {"send", "{addr}", "8080", "x", "novalue"}, 2, "",
                "*expected KEY=VALUE, not 'novalue'"},
        CliCase{"query_port_out_of_range", 8080, json::object(), {"query", "{addr}", "65536", "x"}, 2, "",
                "*bad PORT '65536'"},
        CliCase{"tcp_code_not_a_number", 60005, json::object(), {"tcp", "{addr}", "60005", "50x"}, 2, "",
                "*bad CODE '50x'"},
        CliCase{"upload_without_kind", 8080, json::object(), {"upload", "{addr}", "8080", "{dir}/pkg.bin"}, 2, "",
                "*give one of --app and --kernel"},
        CliCase{"export_unknown_kind", 60005, json::object(), {"export", "{addr}", "60005", "{dir}/out", "--kind", "3"},
                2, "", "*--kind must be 2", "-"},
        CliCase{"records_no_such_day", 60005, json::object(),
                {"records", "{addr}", "60005", "--mac", "00A1B2C3D4E6", "--from", "2026-02-30", "--out", "{dir}/r"}, 2, "",
                "*--from 2026-02-30 is no day of the calendar"},
        CliCase{"records_from_after_to", 60005, json::object(),
                {"records", "{addr}", "60005", "--mac", "00A1B2C3D4E6", "--from", "2026-03-02", "--to", "2026-03-01",
                 "--out", "{dir}/r"},
                2, "", "*--from 2026-03-02 is after --to 2026-03-01"},
        CliCase{"export_unknown_option", 60005, json::object(),
                {"export", "{addr}", "60005", "{dir}/out", "--kind", "4", "--fast"}, 2, "", "*unexpected argument '--fast'"},
        // failures the transports report
        CliCase{"tcp_device_closes", 60005, {{"tcp_fault", {{"close", true}}}}, {"tcp", "{addr}", "60005", "5000"}, 1, "",
                "msgbox: 版本不支持\n"},
        CliCase{"tcp_nobody_listening", 60005, json::object(), {"tcp", "{nowhere}", "60005", "5000"}, 1, "",
                "msgbox: Connect Server Fail\n"},
        CliCase{"send_status_404", 8080, {{"http_fault", {{"status", 404}}}}, {"send", "{addr}", "8080", "setnetparam"}, 1,
                "", "msgbox: POST出错，错误码：404\n"},
        CliCase{"upload_tcp_refused", 60005, {{"upload_fault", {{"announce_result", "1"}}}},
                {"upload", "{addr}", "60005", "{dir}/pkg.bin", "--kernel"}, 1, "",
                "devmgr upload: upload failed: 上传文件信息失败，上传失败 (6)\n"},
        CliCase{"upload_http_refused", 8080, {{"http_fault", {{"status", 500}}}},
                {"upload", "{addr}", "8080", "{dir}/pkg.bin", "--app"}, 1, "",
                "devmgr upload: upload failed: the device answered with HTTP status 500\n"},
        CliCase{"query_status_404", 8080, {{"http_fault", {{"status", 404}}}}, {"query", "{addr}", "8080", "getX"}, 1, "",
                "devmgr query: {addr}:8080 answered getX with HTTP status 404\n"},
        CliCase{"upload_missing_file", 8080, json::object(), {"upload", "{addr}", "8080", "{dir}/none.bin", "--app"}, 1, "",
                "devmgr upload: cannot open '{dir}/none.bin'\n"},
        CliCase{"log_device_cannot_pack", 8080, {{"log", {{"text", "Device Donot support tar gzip"}}}},
                {"log", "{addr}", "8080", "{dir}/out"}, 1, "", "msgbox: 该设备不支持tar或gzip指令，无法上传日志\n", "-"},
        CliCase{"export_other_client", 60005, {{"export_fault", {{"status", 2}}}, {"exports", {{"5", {{"text", "x"}}}}}},
                {"export", "{addr}", "60005", "{dir}/out", "--kind", "5"}, 1, "",
                "msgbox: Other User is Exporting, Please waiting...\n", "-"},
        // failures of the HTTP client
        CliCase{"query_nobody_listening", 8080, json::object(), {"query", "{nowhere}", "8080", "getnetparam"}, 3, "",
                "*devmgr query: Failed to connect"},
        CliCase{"send_device_closes", 8080, {{"http_fault", {{"close", true}}}}, {"send", "{addr}", "8080", "setnetparam"},
                3, "", "*devmgr send: "}),
    [](const testing::TestParamInfo<CliCase>& info) { return info.param.name; });

}  // namespace
