#pragma once
// How the video window talks to its camera: every command carries the chosen
// channel (unless it is channel-free), goes through ExchangeCommand, and a
// failure of the HTTP client is logged under the member's name and passed over.
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"

namespace video {

using command::CommandParams;

inline constexpr const char* kLogSource = "vantrel\\VideoPlay\\VideoPlaySdk";

// Logs "<what> Unknow Exception occur!::<errno>".
void LogVideoFailure(const char* what);

class CameraLink {
public:
    CameraLink(const std::string& ip, int httpPort) : m_endpoint(ip, httpPort) {}

    // Sends name with "channel" = channel first (none when channel is null) and
    // the keys; the reply lands in reply. A client failure is logged under
    // what; the caller goes on either way. True when the exchange completed.
    bool send(const char* name, const std::string* channel, CommandParams keys, CommandParams& reply, const char* what);
    bool send(const char* name, const std::string* channel, CommandParams keys, const char* what) {
        CommandParams reply;
        return send(name, channel, std::move(keys), reply, what);
    }

    // A completed exchange whose reply has no result, or the result of success.
    static bool Accepted(bool completed, const CommandParams& reply);

    // A thread of its own gets its own copy: each exchange is self-contained.
    const command::DeviceEndpoint& endpoint() const { return m_endpoint; }

private:
    command::DeviceEndpoint m_endpoint;
};

}  // namespace video
