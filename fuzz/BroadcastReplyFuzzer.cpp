// Any datagram, any size, offered to the device table and rendered.
#include <cstddef>
#include <cstdint>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static discovery::DeviceTable table;
    if (table.count() == discovery::DeviceTable::kCapacity) table.ClearTable();
    table.AddBroadcastReply(data, size);
    for (const auto& row : discovery::FillDeviceList(table.records(), static_cast<int>(size % 4))) (void)row;
    return 0;
}
