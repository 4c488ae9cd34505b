// Any reply document parsed; whatever it yields is built into a request again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command/CommandXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    command::DeviceCommand reply;
    if (!command::ParseCommandXml(std::string_view(reinterpret_cast<const char*>(data), size), reply)) return 0;
    (void)command::BuildCommandXml(reply);
    return 0;
}
