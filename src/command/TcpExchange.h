#pragma once
// One numbered command over TCP: a command frame out, a command frame back.
#include <cstdint>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"

namespace command {

// Sends code with request and assigns the reply's parameters into reply.
// True when a reply arrived and parsed; every failure shows its one message
// and leaves reply untouched.
bool TcpExchange(const TcpEndpoint& endpoint, const CommandParams& request, CommandParams& reply, std::int32_t code);

// One exchange of a write; true when the device answered with success. reply,
// when given, receives what the device answered.
bool ExchangeSucceeded(const TcpEndpoint& endpoint, const CommandParams& request, std::int32_t code,
                       CommandParams* reply = nullptr);

}  // namespace command
