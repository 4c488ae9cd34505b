// ExchangeCommand, QueryCommand and SendCommandNoReply against a simulated
// device: the bytes on the wire, the transport choice, statuses and failures.
#include <gtest/gtest.h>

#include <ostream>

#include "CommandLab.h"
#include "command/HttpCommand.h"
#include "command/TransportError.h"
#include "platform/Timing.h"
#include "support/MessageRecorder.h"

namespace {

using command::CommandParams;
using commandtest::CommandLab;
using commandtest::FrameXml;
using nlohmann::json;

// ExchangeCommand places this key=value entry first in every POST body. Tests 316 and 480 use its
// two halves as a map key and value.
const std::string kKeyEntry = "A31C7F20_5D9E_4b21_9F6A_C07B1E3D55=PAX_HORIZON_TUMBLEGATE";
constexpr int kHttpPort = 8080;
// The simulated device on this port takes coded command names over TCP and all other names over
// HTTP on the same port.
constexpr int kTcpPort = 60005;

class HttpCommand : public testing::Test {
protected:
    // All transport waits are scaled by kTimingScale, so the timeout and back-off cases finish
    // quickly. ClientFailure's time bound reads these scaled values back.
    void SetUp() override { platform::setTimingScale(commandtest::kTimingScale); }
    // Records the texts shown to the user. An empty list means the call showed nothing.
    testsupport::MessageRecorder messages;
};

using Request = commandtest::HttpRequestBytes;
constexpr auto split = commandtest::SplitRequest;
constexpr auto headersNamed = commandtest::HeadersNamed;

// The body is expected to hold the key entry first and then a, b, g, 名 in key order. g precedes 名
// because 名's UTF-8 lead byte sorts after ASCII. The GBK value of g arrives as 中 and 'x&y=z' goes
// unescaped. Content-Length counts the bytes after conversion.
TEST_F(HttpCommand, ExchangePostsKeyOrderedUtf8BodyWithTheAccessKey) {
    CommandLab lab(kHttpPort);
    auto endpoint = lab.endpoint();
    // one value in GBK beside UTF-8 ones: each is made UTF-8 on its own
    CommandParams params{{"b", "2"}, {"a", "x&y=z"}, {"g", "\xD6\xD0"}, {"名", "中文"}};
    // reply starts with its own pair to show that ExchangeCommand adds "result" without clearing
    // what the caller had.
    CommandParams reply{{"mine", "stays"}};
    ASSERT_TRUE(command::ExchangeCommand(endpoint, params, reply, "setRebootParm"));

    auto raw = lab.received("http");
    ASSERT_EQ(raw.size(), 1u);
    Request r = split(raw[0]);
    EXPECT_EQ(r.line, "POST /goform/setRebootParm HTTP/1.1");
    EXPECT_EQ(headersNamed(r, "Content-Type"),
              std::vector<std::string>{"Content-Type: application/x-www-form-urlencoded;"});
    EXPECT_EQ(r.body, "?" + kKeyEntry + "&a=x&y=z&b=2&g=中&名=中文");
    EXPECT_EQ(headersNamed(r, "Content-Length"),
              std::vector<std::string>{"Content-Length: " + std::to_string(r.body.size())});

    // The access key is added into the caller's params map, not only into the body.
    EXPECT_EQ(params["A31C7F20_5D9E_4b21_9F6A_C07B1E3D55"], "PAX_HORIZON_TUMBLEGATE") << "the key stays in the caller's map";
    EXPECT_EQ(reply, (CommandParams{{"mine", "stays"}, {"result", "10000"}}));
    EXPECT_TRUE(messages.texts().empty());
}

// The lab keeps state between requests, so values posted with setnetparam come back from the next
// getnetparam.
TEST_F(HttpCommand, ASetChangesTheNextRead) {
    CommandLab lab(kHttpPort);
    auto endpoint = lab.endpoint();
    CommandParams params{{"gateway", "10.1.2.254"}, {"ipaddress", "10.1.2.3"}};
    CommandParams reply;
    ASSERT_TRUE(command::ExchangeCommand(endpoint, params, reply, "setnetparam"));
    CommandParams read;
    ASSERT_TRUE(command::QueryCommand(endpoint, read, "getnetparam"));
    EXPECT_EQ(read["gateway"], "10.1.2.254");
    EXPECT_EQ(read["ipaddress"], "10.1.2.3");
    EXPECT_EQ(read["result"], "10000");
}

// The lab's kernelBusy state makes the device report updateStatus 1. The GET carries the same
// Content-Type header but an empty body and no access key.
TEST_F(HttpCommand, QueryGetsWithoutBodyOrKey) {
    CommandLab lab(kHttpPort, {{"state", {{"kernelBusy", true}}}});
    auto endpoint = lab.endpoint();
    CommandParams reply;
    ASSERT_TRUE(command::QueryCommand(endpoint, reply, "getUpdateKernelStatus"));
    EXPECT_EQ(reply["updateStatus"], "1");

    Request r = split(lab.received("http").at(0));
    EXPECT_EQ(r.line, "GET /goform/getUpdateKernelStatus HTTP/1.1");
    EXPECT_EQ(headersNamed(r, "Content-Type"),
              std::vector<std::string>{"Content-Type: application/x-www-form-urlencoded;"});
    EXPECT_EQ(r.body, "");
}

// exchange picks ExchangeCommand (POST) or QueryCommand (GET), and messages lists the exact texts
// expected to be shown.
struct StatusCase {
    const char* name;
    bool exchange;
    int status;
    std::vector<std::string> messages;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class HttpStatus : public HttpCommand, public testing::WithParamInterface<StatusCase> {};

// A non-200 status returns false and leaves reply empty. Only the POST path shows a message with
// the code, while the GET path stays silent.
TEST_P(HttpStatus, OtherThan200Fails) {
    const StatusCase& c = GetParam();
    CommandLab lab(kHttpPort, {{"http_fault", {{"status", c.status}}}});
    auto endpoint = lab.endpoint();
    CommandParams params, reply;
    bool ok = c.exchange ? command::ExchangeCommand(endpoint, params, reply, "setnetparam")
                         : command::QueryCommand(endpoint, reply, "getnetparam");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(messages.texts(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Http, HttpStatus,
                         testing::Values(StatusCase{"exchange_404", true, 404, {"POST出错，错误码：404"}},
                                         StatusCase{"exchange_500", true, 500, {"POST出错，错误码：500"}},
                                         StatusCase{"query_404_silent", false, 404, {}}),
                         [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// Reply lines are joined after their '\n' is dropped, but a '\r' stays, so b reads "2\r". A 200
// reply whose parse stops early still returns true and keeps the pairs read before the bad one.
TEST_F(HttpCommand, ReplyLinesAreJoinedWithoutTheirLineFeeds) {
    CommandLab lab(kHttpPort, {{"replies", {{"getMulti", "?a=1\n&b=2\r\n&c=3"}, {"getBroken", "?ok=1&bad"}}}});
    auto endpoint = lab.endpoint();
    CommandParams reply;
    ASSERT_TRUE(command::QueryCommand(endpoint, reply, "getMulti"));
    EXPECT_EQ(reply, (CommandParams{{"a", "1"}, {"b", "2\r"}, {"c", "3"}}));

    CommandParams broken;
    EXPECT_TRUE(command::QueryCommand(endpoint, broken, "getBroken")) << "a 200 reply that does not parse still counts";
    EXPECT_EQ(broken, (CommandParams{{"ok", "1"}}));
}

TEST_F(HttpCommand, AHostThatIsNoAddressIsAClientFailureAndLeaksNothing) {
    // the sanitizer build's leak check sees what a throw from the request's set-up leaves behind
    command::DeviceEndpoint named("not-an-ip", kHttpPort);
    CommandParams params, reply;
    EXPECT_THROW(command::QueryCommand(named, reply, "getnetparam"), command::TransportError);
    EXPECT_THROW(command::ExchangeCommand(named, params, reply, "getnetparam"), command::TransportError);
    EXPECT_TRUE(messages.texts().empty());
}

// An empty host or an empty command name returns false before anything is sent. params staying
// empty shows that the key is added only when a request goes out.
TEST_F(HttpCommand, EmptyHostOrNameSendsNothing) {
    CommandLab lab(kHttpPort);
    command::DeviceEndpoint noHost("", kHttpPort);
    auto endpoint = lab.endpoint();
    CommandParams params, reply;
    EXPECT_FALSE(command::ExchangeCommand(noHost, params, reply, "getnetparam"));
    EXPECT_FALSE(command::ExchangeCommand(endpoint, params, reply, ""));
    EXPECT_FALSE(command::QueryCommand(endpoint, reply, ""));
    EXPECT_FALSE(command::SendCommandNoReply(endpoint, ""));
    EXPECT_TRUE(params.empty()) << "no access key added when nothing is sent";
    EXPECT_TRUE(lab.received("http").empty());
}

// Each case pairs a lab fault, or a null fault when nothing listens, with the error code the
// TransportError must carry.
struct ClientFailureCase {
    const char* name;
    json fault;  // null: nothing listens
    int code;    // the client's error code
};
void PrintTo(const ClientFailureCase& c, std::ostream* os) { *os << c.name; }

class ClientFailure : public HttpCommand, public testing::WithParamInterface<ClientFailureCase> {};

TEST_P(ClientFailure, BecomesTransportErrorAndShowsNothing) {
    const ClientFailureCase& c = GetParam();
    command::DeviceEndpoint endpoint;
    // LabOrNobody fills endpoint with the lab's address, or with one where nothing listens when
    // the fault is null. The returned lab must stay alive for the whole call.
    auto lab = commandtest::LabOrNobody(kHttpPort, c.fault.is_null() ? json() : json{{"http_fault", c.fault}}, endpoint);
    CommandParams params, reply;
    auto started = std::chrono::steady_clock::now();
    try {
        command::ExchangeCommand(endpoint, params, reply, "setnetparam");
        ADD_FAILURE() << "no TransportError";
    } catch (const command::TransportError& e) {
        EXPECT_EQ(e.code(), c.code) << e.what();
        EXPECT_STRNE(e.what(), "");
    }
    auto took = std::chrono::steady_clock::now() - started;
    const auto& t = platform::timing();
    // The upper bound allows two attempts, each with a connect wait and a reply wait, plus one
    // back-off. This matches the two tries checked in the next test.
    EXPECT_LT(took, 2 * (t.httpConnect + t.httpReply) + t.httpConnectBackoff) << "bounded by the scaled waits";
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_TRUE(reply.empty());
}

INSTANTIATE_TEST_SUITE_P(Http, ClientFailure,
                         testing::Values(ClientFailureCase{"unreachable", nullptr, 7},
                                         ClientFailureCase{"close_without_answer", {{"close", true}}, 52},
                                         ClientFailureCase{"no_answer", {{"silent", true}}, 28}),
                         [](const testing::TestParamInfo<ClientFailureCase>& info) { return info.param.name; });

// Only a lower bound is checked: reaching the back-off time shows that a second attempt followed
// the first failed connect.
TEST_F(HttpCommand, UnreachableDeviceIsTriedTwiceWithTheBackOff) {
    auto endpoint = commandtest::UnreachableEndpoint(kHttpPort);
    CommandParams reply;
    auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(command::QueryCommand(endpoint, reply, "getnetparam"), command::TransportError);
    EXPECT_GE(std::chrono::steady_clock::now() - started, platform::timing().httpConnectBackoff);
}

// A 100 ms delay stays inside the scaled reply wait, so the answer still counts.
TEST_F(HttpCommand, SlowAnswerWithinTheWaitArrives) {
    CommandLab lab(kHttpPort, {{"http_fault", {{"delay_ms", 100}}}});
    auto endpoint = lab.endpoint();
    CommandParams reply;
    EXPECT_TRUE(command::QueryCommand(endpoint, reply, "getnetparam"));
    EXPECT_EQ(reply["result"], "10000");
}

// SendCommandNoReply can return before the device handles the request, so the test waits for the
// request and the state change instead of reading at once. The empty POST has Content-Length 0,
// and its Host header carries the address and port. The device counts one restart.
TEST_F(HttpCommand, SendNoReplyPostsAnEmptyRequestAndReturns) {
    CommandLab lab(kHttpPort);
    auto endpoint = lab.endpoint();
    EXPECT_TRUE(command::SendCommandNoReply(endpoint, "httpRestart"));
    auto raw = lab.waitReceived("http", 1);
    ASSERT_EQ(raw.size(), 1u);
    Request r = split(raw[0]);
    EXPECT_EQ(r.line, "POST /goform/httpRestart HTTP/1.1");
    EXPECT_EQ(headersNamed(r, "Content-Length"), std::vector<std::string>{"Content-Length: 0"});
    EXPECT_EQ(headersNamed(r, "Host"), std::vector<std::string>{"Host: " + lab.address() + ":8080"});
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(lab.waitReceived("state", 1).size(), 1u);
    EXPECT_EQ(lab.lastState()["restarts"], 1);
}

// Port 60005: the commands with a code go over TCP, every other name over HTTP on the same port.
TEST_F(HttpCommand, Port60005NamedCommandsUseTcpCodes) {
    // Each of the four calls sends one TCP frame, with ids 5001, 5000, 5009 and 5010. The key
    // given in params is left out of the set frame. The kernel frame's 12 lines mean it carries
    // exactly one parameter, result=10000, even though reply held more pairs by then. Nothing goes
    // over HTTP.
    CommandLab lab(kTcpPort);
    auto endpoint = lab.endpoint();
    CommandParams params{{"A31C7F20_5D9E_4b21_9F6A_C07B1E3D55", "PAX_HORIZON_TUMBLEGATE"}, {"a", "1"}};
    CommandParams reply;
    ASSERT_TRUE(command::ExchangeCommand(endpoint, params, reply, "setnetparam"));
    ASSERT_TRUE(command::QueryCommand(endpoint, reply, "getnetparam"));
    EXPECT_EQ(reply["a"], "1");
    ASSERT_TRUE(command::QueryCommand(endpoint, reply, "getUpdateKernelStatus"));
    EXPECT_EQ(reply["updateStatus"], "0");
    EXPECT_TRUE(command::SendCommandNoReply(endpoint, "httpRestart"));

    auto frames = lab.received("tcp");
    ASSERT_EQ(frames.size(), 4u);
    auto has = [](const std::string& xml, const std::string& text) { return xml.find(text) != std::string::npos; };
    std::string set = FrameXml(frames[0]), get = FrameXml(frames[1]), kernel = FrameXml(frames[2]),
                restart = FrameXml(frames[3]);
    EXPECT_TRUE(has(set, "<id>5001</id>"));
    EXPECT_TRUE(has(set, "<key>a</key>"));
    EXPECT_FALSE(has(set, "A31C7F20")) << "the access key never travels over TCP";
    EXPECT_TRUE(has(get, "<id>5000</id>"));
    EXPECT_TRUE(has(kernel, "<id>5009</id>"));
    EXPECT_TRUE(has(kernel, "<key>result</key>\n            <value>10000</value>"));
    EXPECT_EQ(std::count(kernel.begin(), kernel.end(), '\n'), 12) << "exactly one parameter:\n" << kernel;
    EXPECT_TRUE(has(restart, "<id>5010</id>"));
    EXPECT_TRUE(has(restart, "<params />"));
    EXPECT_TRUE(lab.received("http").empty());
}

// setDate has no TCP code, so it goes as an HTTP POST on port 60005 with the key entry, and its
// body keys are sorted.
TEST_F(HttpCommand, Port60005NameWithoutCodeUsesHttpOnThatPort) {
    CommandLab lab(kTcpPort);
    auto endpoint = lab.endpoint();
    CommandParams params{{"year", "2024"}, {"mon", "02"}, {"day", "29"}, {"hour", "13"}, {"min", "05"}, {"sec", "09"}};
    CommandParams reply;
    ASSERT_TRUE(command::ExchangeCommand(endpoint, params, reply, "setDate"));
    auto raw = lab.received("http");
    ASSERT_EQ(raw.size(), 1u);
    Request r = split(raw[0]);
    EXPECT_EQ(r.line, "POST /goform/setDate HTTP/1.1");
    EXPECT_EQ(r.body, "?" + kKeyEntry + "&day=29&hour=13&min=05&mon=02&sec=09&year=2024");
    EXPECT_TRUE(lab.received("tcp").empty());
}

}  // namespace
