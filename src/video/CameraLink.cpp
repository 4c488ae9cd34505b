/*
 * Builds each request from the optional channel and the caller's keys and passes it to
 * ExchangeCommand. A thrown std::exception becomes a logged false. Accepted then judges an
 * exchange by its completion and the reply's result key.
 */
#include "video/CameraLink.h"

#include <cerrno>
#include <exception>

#include "command/HttpCommand.h"
#include "platform/Log.h"

namespace video {

void LogVideoFailure(const char* what) {
    platform::WriteLog(kLogSource, __LINE__, "%s Unknow Exception occur!::%d", what, errno);
}

bool CameraLink::send(const char* name, const std::string* channel, CommandParams keys, CommandParams& reply,
                      const char* what) {
    CommandParams request;
    if (channel) request["channel"] = *channel;
    // Keys go in after the channel, so a "channel" key among them overrides the chosen one.
    for (auto& [key, value] : keys) request[key] = value;
    try {
        return command::ExchangeCommand(m_endpoint, request, reply, name);
    } catch (const std::exception&) {
        LogVideoFailure(what);
        return false;
    }
}

bool CameraLink::Accepted(bool completed, const CommandParams& reply) {
    auto result = reply.find("result");
    return completed && (result == reply.end() || result->second == command::kResultSucceeded);
}

}  // namespace video
