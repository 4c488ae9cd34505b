// File transfers over HTTP against a simulated device: the package upload,
// the image upload in tagged pieces and the log download.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CommandLab.h"
#include "command/HttpUpload.h"
#include "command/LogDownload.h"
#include "command/TransportError.h"
#include "platform/Timing.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace {

using commandtest::CommandLab;
using commandtest::HeadersNamed;
using commandtest::SplitRequest;
using nlohmann::json;
using testsupport::ReadFile;
using testsupport::WriteFile;

// kPiece is the most image bytes one request carries, and kTag is the length of the tag that
// starts every image request body.
constexpr int kHttpPort = 8080;
constexpr std::size_t kPiece = 921600;
constexpr std::size_t kTag = 8;

// Byte values depend on position, so a slice taken from the wrong offset fails the comparison.
std::string bytesOf(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 151 + 11) >> 2);
    return s;
}

class HttpTransfer : public testing::Test {
protected:
    void SetUp() override { platform::setTimingScale(commandtest::kTimingScale); }
    testsupport::MessageRecorder messages;
    testsupport::TempDir dir;
};

// The whole file goes in one POST. The file name sits in the query as raw UTF-8, there is no
// Content-Type header, and Content-Length is the full 300000. EXPECT_TRUE on the body keeps a
// failure from printing both large strings.
TEST_F(HttpTransfer, PackageIsOnePostOfTheWholeFile) {
    CommandLab lab(kHttpPort);
    std::string file = bytesOf(300000);
    WriteFile(dir.file("app.bin"), file);
    ASSERT_TRUE(command::UploadFileHttp(lab.endpoint(), dir.file("app.bin"), "应用_1.0.bin"));

    auto raw = lab.received("http");
    ASSERT_EQ(raw.size(), 1u);
    auto r = SplitRequest(raw[0]);
    EXPECT_EQ(r.line, "POST /goform/formUploadFile?filename=应用_1.0.bin HTTP/1.1") << "UTF-8, not percent-encoded";
    EXPECT_TRUE(HeadersNamed(r, "Content-Type").empty()) << "no extra header";
    EXPECT_EQ(HeadersNamed(r, "Content-Length"), std::vector<std::string>{"Content-Length: 300000"});
    EXPECT_TRUE(r.body == file);
    EXPECT_TRUE(messages.texts().empty());
}

// firstConnection lists the body sizes of the full-piece requests, tag included. last is the size
// of the final request's body.
struct ImageCase {
    std::size_t size;
    std::vector<std::size_t> firstConnection;  // request bodies on the first connection
    std::size_t last;                          // the body of the request on the second one
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.size << " bytes"; }

class ImagePieces : public HttpTransfer, public testing::WithParamInterface<ImageCase> {};

// Each body is the shared 8-byte tag followed by the next slice of the file, and offset adds up
// the slices. For 2000000 bytes, two full pieces carry 1843200 bytes on one connection, and the
// remaining 156800 go in a 156808-byte body on a new connection.
TEST_P(ImagePieces, FullPiecesShareAConnectionTheRestGetsItsOwn) {
    const ImageCase& c = GetParam();
    CommandLab lab(kHttpPort);
    std::string file = bytesOf(c.size);
    WriteFile(dir.file("kernel.img"), file);
    ASSERT_TRUE(command::UploadImageHttp(lab.endpoint(), dir.file("kernel.img"), "kernel.img"));

    auto entries = lab.entries("http");
    ASSERT_EQ(entries.size(), c.firstConnection.size() + 1);
    std::string tag;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto r = SplitRequest(testsupport::FromHex(entries[i].at("hex")));
        EXPECT_EQ(r.line, "POST /goform/formUploadImage?filename=kernel.img HTTP/1.1");
        bool last = i == entries.size() - 1;
        EXPECT_EQ(r.body.size(), last ? c.last : c.firstConnection[i]) << "request " << i;
        if (i == 0) tag = r.body.substr(0, kTag);
        EXPECT_EQ(r.body.substr(0, kTag), tag) << "one tag for the whole image";
        EXPECT_TRUE(r.body.substr(kTag) == file.substr(offset, r.body.size() - kTag)) << "request " << i;
        offset += r.body.size() - kTag;
        // "from" tells the lab's connections apart, so equal values mean the requests shared a
        // connection.
        std::string from = entries[i].at("from");
        if (i > 0 && !last) {
            EXPECT_EQ(from, entries[0].at("from")) << "full pieces on one connection";
        }
        // With a single request, as in the 100-byte case, i is 0 and neither connection check
        // applies.
        if (last && i > 0) {
            EXPECT_NE(from, entries[0].at("from")) << "the rest on a new connection";
        }
    }
    EXPECT_TRUE(std::regex_match(tag, std::regex("IMG_[0-7][0-9a-f]{3}"))) << tag;
    EXPECT_EQ(offset, c.size);
    // The lab stores the image it put together from the pieces, and it must equal the original
    // file.
    auto stored = lab.waitReceived("file", 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0] == file) << "the device put the image together";
}

// A file of exactly kPiece bytes still ends with a request that holds only the 8-byte tag.
INSTANTIATE_TEST_SUITE_P(Http, ImagePieces,
                         testing::Values(ImageCase{2000000, {kPiece + kTag, kPiece + kTag}, 156800 + kTag},
                                         ImageCase{kPiece, {kPiece + kTag}, kTag}, ImageCase{100, {}, 100 + kTag}),
                         [](const testing::TestParamInfo<ImageCase>& info) {
                             return "bytes_" + std::to_string(info.param.size);
                         });

TEST(MakeImageTag, IsTheFirstNumberOfTheSeededGenerator) {
    using namespace std::chrono;
    struct Case {
        system_clock::time_point at;
        const char* tag;
    } cases[] = {
        {system_clock::time_point{}, "IMG_0026"},  // seed 0: the runtime's first rand() is 38
        {system_clock::time_point{seconds(4295) + milliseconds(999)}, "IMG_68bd"},  // the seed wraps in 32 bits
        {system_clock::time_point{seconds(1700000000) + milliseconds(123)}, "IMG_21ce"},
    };
    // Each time point must map to exactly the tag listed beside it.
    for (const auto& c : cases) EXPECT_EQ(command::MakeImageTag(c.at), c.tag);
}

// file is written to f.bin unless it is empty, and messages lists the exact texts that must be
// shown.
struct UploadFailureCase {
    const char* name;
    json fault;       // null: nothing listens
    bool image;
    std::string file;  // "" : no file at all
    std::vector<std::string> messages;
};

void PrintTo(const UploadFailureCase& c, std::ostream* os) { *os << c.name; }

class HttpUploadFailure : public HttpTransfer, public testing::WithParamInterface<UploadFailureCase> {};

// With an empty file string, f.bin is never created, so the upload has no file to read.
TEST_P(HttpUploadFailure, ReturnsFalse) {
    const UploadFailureCase& c = GetParam();
    command::DeviceEndpoint endpoint;
    auto lab = commandtest::LabOrNobody(kHttpPort, c.fault.is_null() ? json() : json{{"http_fault", c.fault}}, endpoint);
    if (!c.file.empty()) WriteFile(dir.file("f.bin"), c.file);
    bool ok = c.image ? command::UploadImageHttp(endpoint, dir.file("f.bin"), "f.bin")
                      : command::UploadFileHttp(endpoint, dir.file("f.bin"), "f.bin");
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages.texts(), c.messages);
}

// Unlike ExchangeCommand, these uploads return false without a message on status 500 or a missing
// file. They also show connection failures as a message instead of throwing TransportError.
INSTANTIATE_TEST_SUITE_P(
    Http, HttpUploadFailure,
    testing::Values(
        UploadFailureCase{"package_status_500", {{"status", 500}}, false, "abc", {}},
        UploadFailureCase{"image_last_status_500", {{"status", 500}}, true, "abc", {}},
        UploadFailureCase{"package_missing", json::object(), false, "", {}},
        UploadFailureCase{"image_missing", json::object(), true, "", {}},
        UploadFailureCase{"package_nobody_listening", nullptr, false, "abc", {"InternetException occur!\r\nFailed to connect to 127"}},
        UploadFailureCase{"image_device_closes", {{"close", true}}, true, "abc",
                          {"InternetException occur!\r\nEmpty reply from server"}}),
    [](const testing::TestParamInfo<UploadFailureCase>& info) { return info.param.name; });

// --- log download

TEST_F(HttpTransfer, LogIsFetchedWithTheAcceptHeaderIntoTheFile) {
    // At 5000 bytes the log takes several client reads. The lab serves it as export "2", which the
    // last argument of DownloadDeviceLog asks for.
    std::string log = bytesOf(5000);  // several reads of the client
    CommandLab lab(kHttpPort, {{"exports", {{"2", {{"hex", testsupport::ToHex(log)}}}}}});
    ASSERT_TRUE(command::DownloadDeviceLog(lab.endpoint(), dir.file("log.tgz"), 2));
    EXPECT_TRUE(ReadFile(dir.file("log.tgz")) == log);

    auto r = SplitRequest(lab.received("http").at(0));
    EXPECT_EQ(r.line, "GET /goform/httpDownLoadFile HTTP/1.1");
    // The Accept header is compared verbatim, including its runs of tabs.
    EXPECT_EQ(HeadersNamed(r, "Accept"),
              std::vector<std::string>{"Accept: audio/x-aiff, audio/basic, audio/midi,\t\t\t\t\t\t   audio/mpeg, audio/wav, "
                                       "image/jpeg, image/gif, image/jpg, image/png,\t\t\t\t\t\t   image/mng, image/bmp, "
                                       "text/plain, text/html, text/htm"});
    EXPECT_TRUE(messages.texts().empty());
}

// command is the lab configuration, ok is the expected return value, and file is the expected
// content of log.tgz.
struct LogCase {
    const char* name;
    json command;
    bool ok;
    std::vector<std::string> messages;
    const char* file;  // nullptr: no file left
};

void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class LogDownload : public HttpTransfer, public testing::WithParamInterface<LogCase> {};

// Without an expected file, the whole directory must be empty, so no partial or temporary file may
// be left behind.
TEST_P(LogDownload, Outcome) {
    const LogCase& c = GetParam();
    CommandLab lab(kHttpPort, c.command);
    EXPECT_EQ(command::DownloadDeviceLog(lab.endpoint(), dir.file("log.tgz"), 2), c.ok);
    EXPECT_EQ(messages.texts(), c.messages);
    if (c.file)
        EXPECT_EQ(ReadFile(dir.file("log.tgz")), c.file);
    else
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file, no temporary";
}

// A body equal to one of the two device error texts fails with its own message. The same text
// followed by more content counts as a log and is written out. A status of 404 or 500 fails with
// the POST message.
INSTANTIATE_TEST_SUITE_P(
    Http, LogDownload,
    testing::Values(
        LogCase{"cannot_pack", {{"log", {{"text", "Device Donot support tar gzip"}}}}, false,
                {"该设备不支持tar或gzip指令，无法上传日志"}, nullptr},
        LogCase{"no_log_file", {{"log", {{"text", "HttpDownLoadFile failed, LOG/qenIPC.log fopen failed"}}}}, false,
                {"不存在log文件，下载失败"}, nullptr},
        LogCase{"error_text_followed_by_more", {{"log", {{"text", "Device Donot support tar gzip\n1"}}}}, true, {},
                "Device Donot support tar gzip\n1"},
        LogCase{"status_404", {{"http_fault", {{"status", 404}}}}, false, {"POST出错，错误码：404"}, nullptr},
        LogCase{"status_500", {{"http_fault", {{"status", 500}}}}, false, {"POST出错，错误码：500"}, nullptr}),
    [](const testing::TestParamInfo<LogCase>& info) { return info.param.name; });

// On port 60005 the log comes through the TCP export, which takes two TCP frames and no HTTP
// request.
TEST_F(HttpTransfer, LogOfAPort60005DeviceIsTheTcpExport) {
    CommandLab lab(60005, {{"exports", {{"2", {{"text", "tcp log"}}}}}});
    ASSERT_TRUE(command::DownloadDeviceLog(lab.endpoint(), dir.file("log.tgz"), 2));
    EXPECT_EQ(ReadFile(dir.file("log.tgz")), "tcp log");
    EXPECT_TRUE(lab.received("http").empty());
    EXPECT_EQ(lab.waitReceived("tcp", 2).size(), 2u) << "start request and one acknowledgement";
}

// The device is asked before the target file is made. On a 404, the failure is the device's answer
// even though the path cannot be created. With a log to write, that path throws FileError. Each
// case sends exactly one request.
TEST_F(HttpTransfer, LogDeviceIsAskedBeforeTheFileIsMade) {
    const std::string nowhere = dir.file("no-such-folder/log.tgz");
    {
        CommandLab lab(kHttpPort, {{"http_fault", {{"status", 404}}}});
        EXPECT_FALSE(command::DownloadDeviceLog(lab.endpoint(), nowhere, 2));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"POST出错，错误码：404"}) << "the device's answer, not a file error";
        EXPECT_EQ(lab.received("http").size(), 1u);
    }
    // with a log to write, the uncreatable path is the failure
    CommandLab lab(kHttpPort, {{"log", {{"text", "log bytes"}}}});
    EXPECT_THROW(command::DownloadDeviceLog(lab.endpoint(), nowhere, 2), command::FileError);
    EXPECT_EQ(lab.received("http").size(), 1u);
}

// An unreachable device throws TransportError, shows no message and leaves the directory empty.
TEST_F(HttpTransfer, LogClientFailureIsThrown) {
    EXPECT_THROW(command::DownloadDeviceLog(commandtest::UnreachableEndpoint(kHttpPort), dir.file("log.tgz"), 2),
                 command::TransportError);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
