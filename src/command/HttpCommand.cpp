#include "command/HttpCommand.h"

#include "command/CommandCodes.h"
#include "command/FormBody.h"
#include "command/HttpClient.h"
#include "command/TcpExchange.h"
#include "command/TransportTexts.h"
#include "command/TransportError.h"
#include "platform/Timing.h"
#include "platform/ui/MessageHook.h"

namespace command {
namespace {

// Devices answer a few lines of form text; anything far larger is not a reply.
constexpr std::size_t kReplyMax = 1 << 20;

// The TCP code for the command on this device, 0 when it goes over HTTP.
std::int32_t tcpCodeFor(const DeviceEndpoint& endpoint, const std::string& name) {
    return endpoint.port == kTcpProtocolPort ? CommandCodeOf(name) : 0;
}

http::Settings commandSettings(const std::atomic<bool>* stop = nullptr) {
    const platform::Timing& t = platform::timing();
    http::Settings s;
    s.connectTimeout = t.httpConnect;
    s.retryBackoff = t.httpConnectBackoff;
    // Requests and replies are a few hundred bytes: the whole exchange gets
    // its connect wait (with the retry) and one reply wait.
    s.totalTimeout = t.httpConnect + t.httpReply;
    s.stop = stop;
    return s;
}

// The reply body with the line feed of every line dropped; a carriage return stays.
http::BodySink collectReply(std::string& text) {
    return [&text](std::string_view piece) {
        if (text.size() + piece.size() > kReplyMax)
            throw TransportError(http::kClientWriteError, "reply larger than " + std::to_string(kReplyMax) + " bytes");
        for (char c : piece)
            if (c != '\n') text += c;
    };
}

}  // namespace

bool ExchangeCommand(DeviceEndpoint& endpoint, CommandParams& params, CommandParams& reply, const std::string& name) {
    if (endpoint.host.empty() || name.empty()) return false;
    if (std::int32_t code = tcpCodeFor(endpoint, name)) {
        CommandParams request = params;
        request.erase(kAccessKeyName);  // the key is for HTTP only
        return TcpExchange(endpoint.tcp, request, reply, code);
    }

    params[kAccessKeyName] = kAccessKeyValue;
    http::HttpRequest request(endpoint, commandSettings());
    request.addHeader(kFormContentType);
    std::string text;
    long status = request.post(kCommandPathPrefix + name, EncodeFormBody(params), collectReply(text));
    if (status != 200) {
        platform::ui::ShowMessage(texts::HttpStatusText(status));
        return false;
    }
    // A 200 reply counts as an answer even when it does not parse whole.
    ParseFormReply(text, reply);
    return true;
}

bool QueryCommand(DeviceEndpoint& endpoint, CommandParams& reply, const std::string& name, const std::atomic<bool>* stop,
                  long* httpStatus) {
    if (endpoint.host.empty() || name.empty()) return false;
    if (std::int32_t code = tcpCodeFor(endpoint, name)) return TcpExchange(endpoint.tcp, {{"result", kResultSucceeded}}, reply, code);

    http::HttpRequest request(endpoint, commandSettings(stop));
    request.addHeader(kFormContentType);
    std::string text;
    long status = request.get(kCommandPathPrefix + name, collectReply(text));
    if (httpStatus) *httpStatus = status;
    if (status != 200) return false;
    ParseFormReply(text, reply);
    return true;
}

bool SendCommandNoReply(DeviceEndpoint& endpoint, const std::string& name) {
    if (endpoint.host.empty() || name.empty()) return false;
    if (std::int32_t code = tcpCodeFor(endpoint, name)) {
        CommandParams scratch;
        return TcpExchange(endpoint.tcp, {}, scratch, code);
    }

    std::string head = "POST " + std::string(kCommandPathPrefix) + name + " HTTP/1.1\r\n";
    head += "Host: " + http::HostHeaderValue(endpoint) + "\r\n";
    head += std::string("User-Agent: ") + http::kUserAgent + "\r\n";
    head += "Content-Length: 0\r\n\r\n";
    http::SendRequestHead(endpoint, head, platform::timing().httpConnect);
    return true;
}

}  // namespace command
