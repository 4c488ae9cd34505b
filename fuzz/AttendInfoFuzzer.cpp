// Any bytes read as an attendance file: only whole records after the block
// the header names, each carded and timed as stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "attendance/AttendInfoFile.h"
#include "attendance/AttendTimeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t records = 0;
    attendance::AttendTimeText clock;
    attendance::ReadAttendInfo(bytes, [&](const attendance::AttendFileRecord& r) {
        ++records;
        if (r.card.size() > attendance::kAttendCardSize) std::abort();
        std::string_view text = clock.format(r.time);
        if (!text.empty() && text.size() != attendance::kTimeTextSize) std::abort();
        (void)attendance::AttendStateText(r.state);
    });
    std::uint64_t offset = attendance::AttendRecordsOffset(bytes, size);
    if (offset == 0 ? records != 0 : records != (size - offset) / attendance::kAttendRecordSize) std::abort();
    return 0;
}
