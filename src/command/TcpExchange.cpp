/*
 * Sends one numbered command as an XML command frame over a fresh TCP connection and reads one
 * command frame back, showing a fixed message for each failure. TcpExchange connects, sends the
 * frame and waits for the socket to become readable. After each timeout it resends the same frame,
 * up to three sends, and then hands the socket to readReply, which collects the frame and parses
 * its XML into the reply. ExchangeSucceeded wraps TcpExchange and judges the outcome only by the
 * reply's result field.
 */
#include "command/TcpExchange.h"

#include "command/CommandXml.h"
#include "command/TcpChannel.h"
#include "command/TcpFrames.h"
#include "command/TransportTexts.h"
#include "platform/Timing.h"
#include "platform/ui/MessageHook.h"

namespace command {
namespace {

constexpr int kSendAttempts = 3;

// Shows text and returns false, so each failure path is a single return statement.
bool fail(const char* text) {
    platform::ui::ShowMessage(text);
    return false;
}

// The reply once the socket is readable: read until the frame is whole
// (within one more wait), then parse its XML.
bool readReply(platform::TcpSocket& socket, CommandParams& reply) {
    using Result = tcp::FrameReceiver::Result;
    tcp::FrameReceiver receiver(socket, tcp::kCommandMinLength, tcp::kCommandReplyMax);
    Result r = receiver.receive(tcp::FrameReceiver::Clock::now() + platform::timing().tcpReply);
    // If the device closed or failed before sending any bytes, a specific message is shown; once
    // any bytes have arrived, every outcome other than a whole frame is reported as bad XML.
    if (r == Result::Closed && receiver.bytesReceived() == 0) return fail(texts::kNotSupported);
    if (r == Result::Failed && receiver.bytesReceived() == 0) return fail(texts::kReadFail);
    if (r != Result::Frame) return fail(texts::kBadXml);

    DeviceCommand parsed;
    if (!ParseCommandXml(tcp::ReadCommandFrameXml(receiver.frame()), parsed)) return fail(texts::kBadXml);
    AssignParams(reply, parsed.params);
    return true;
}

}  // namespace

bool TcpExchange(const TcpEndpoint& endpoint, const CommandParams& request, CommandParams& reply, std::int32_t code) {
    platform::TcpSocket socket = tcp::ConnectWithRetries(endpoint, false);
    if (!socket.valid()) return fail(texts::kConnectFail);
    tcp::SetProtocolLinger(socket);

    std::string frame = tcp::BuildCommandFrame(BuildCommandXml(MakeRequestCommand(code, request)));
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
        if (!socket.sendAll(frame.data(), frame.size())) return fail(texts::kSendFail);
        switch (socket.waitReadable(platform::timing().tcpReply)) {
        case platform::WaitResult::Error: return fail(texts::kSelectFail);
        case platform::WaitResult::Timeout: continue;  // the same frame again
        case platform::WaitResult::Ready: return readReply(socket, reply);
        }
    }
    return fail(texts::kReplyTimeout);
}

bool ExchangeSucceeded(const TcpEndpoint& endpoint, const CommandParams& request, std::int32_t code,
                       CommandParams* reply) {
    CommandParams answer;
    TcpExchange(endpoint, request, answer, code);
    bool ok = answer["result"] == kResultSucceeded;
    if (reply) *reply = std::move(answer);
    return ok;
}

}  // namespace command
