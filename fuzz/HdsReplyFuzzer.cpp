// Any reply text parsed and offered to the device table, then rendered.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceTable.h"
#include "discovery/HdsSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    discovery::DeviceTable table;
    auto fields = discovery::ParseHdsReply(std::string_view(reinterpret_cast<const char*>(data), size));
    table.AddHdsDevice(fields);
    for (const auto& r : table.records()) (void)discovery::RenderDeviceRow(r, 1);
    return 0;
}
