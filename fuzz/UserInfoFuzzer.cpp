// Any bytes read as a personnel file: every record kept has a card of the
// terminal's bytes, and the texts shown are UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/UserInfoFile.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    records::UserInfoList list = records::ReadUserInfo(bytes);
    if (list.hasVersion != (size >= records::kUserInfoVersionSize)) std::abort();
    std::size_t pieces = size < 4 ? 0 : (size - 4 + records::kUserInfoRecordSize - 1) / records::kUserInfoRecordSize;
    if (list.records.size() > pieces) std::abort();
    for (const auto& r : list.records)
        if (r.card.empty() || r.card.size() > records::kUserCardSize || r.card.find('\0') != std::string::npos ||
            !platform::isValidUtf8(records::CardText(r.card)) || !platform::isValidUtf8(r.name))
            std::abort();
    return 0;
}
