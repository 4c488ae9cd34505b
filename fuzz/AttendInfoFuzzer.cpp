// Any bytes read as an attendance file: only whole records after the block
// the header names, each carded and timed as stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/AttendInfoFile.h"
#include "records/AttendTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t records = 0;
    records::AttendTimeText clock;
    records::ReadAttendInfo(bytes, [&](const records::AttendFileRecord& r) {
        ++records;
        if (r.card.size() > records::kAttendCardSize) std::abort();
        std::string_view text = clock.format(r.time);
        if (!text.empty() && text.size() != records::kTimeTextSize) std::abort();
        (void)records::AttendStateText(r.state);
    });
    std::uint64_t offset = records::AttendRecordsOffset(bytes, size);
    if (offset == 0 ? records != 0 : records != (size - offset) / records::kAttendRecordSize) std::abort();
    return 0;
}
