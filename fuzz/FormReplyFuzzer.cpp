// Any HTTP reply body read into a reply map, which is then encoded again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "command/FormBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    command::CommandParams reply;
    (void)command::ParseFormReply(text, reply);
    // Nothing is read from a text that does not start with "?".
    if ((text.empty() || text.front() != '?') && !reply.empty()) std::abort();
    (void)command::ToUtf8(command::EncodeFormBody(reply));
    return 0;
}
