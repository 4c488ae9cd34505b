#pragma once
// The record the XML envelope carries.
#include <cstdint>
#include <string>

#include "command/CommandParams.h"

namespace command {

inline constexpr const char* kRequestType = "View-Vantrel";

struct DeviceCommand {
    std::int32_t id = 0;   // numeric command code
    std::string name;      // on requests: the code as decimal text
    std::string type;      // on requests: kRequestType
    CommandParams params;
};

// The request the TCP transport sends for code with the caller's parameters.
inline DeviceCommand MakeRequestCommand(std::int32_t code, const CommandParams& params) {
    return DeviceCommand{code, std::to_string(code), kRequestType, params};
}

}  // namespace command
