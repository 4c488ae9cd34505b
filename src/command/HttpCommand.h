#pragma once
// The three ways to send a named command. On HTTP the name becomes the path
// "/goform/" + name and the parameters a form body; a device on port 60005
// gets the commands that have a code over the TCP protocol instead.
//
// Failures of the HTTP client are thrown as TransportError; these functions
// show nothing for them.
#include <atomic>
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"

namespace command {

// The access-key entry every HTTP exchange carries.
inline constexpr const char* kAccessKeyName = "A31C7F20_5D9E_4b21_9F6A_C07B1E3D55";
inline constexpr const char* kAccessKeyValue = "PAX_HORIZON_TUMBLEGATE";

inline constexpr const char* kCommandPathPrefix = "/goform/";
inline constexpr const char* kFormContentType = "Content-Type: application/x-www-form-urlencoded;";

// POSTs params (which gain the access-key entry) and assigns the reply into
// reply. True when the exchange completed (status 200, or a TCP reply).
bool ExchangeCommand(DeviceEndpoint& endpoint, CommandParams& params, CommandParams& reply, const std::string& name);

// GETs the command without parameters and assigns the reply into reply. A
// poll that must end when its owner goes passes stop: once it is set, the
// HTTP request throws TransportError within a moment. A status other than 200
// shows nothing; httpStatus, when given, receives it.
bool QueryCommand(DeviceEndpoint& endpoint, CommandParams& reply, const std::string& name,
                  const std::atomic<bool>* stop = nullptr, long* httpStatus = nullptr);

// Starts a POST with a declared length of 0 and returns without reading.
bool SendCommandNoReply(DeviceEndpoint& endpoint, const std::string& name);

}  // namespace command
