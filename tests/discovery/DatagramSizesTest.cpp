// Whatever arrives, at any size, the table code reads only what it was given
// (run under AddressSanitizer by scripts/test).
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "discovery/DeviceRow.h"
#include "discovery/DeviceTable.h"
#include "discovery/HdsSearch.h"

namespace {

TEST(DatagramSizes, EverySizeAndRandomBytesAreHandled) {
    std::mt19937 random(12345);
    discovery::DeviceTable table;
    for (std::size_t size = 0; size <= 6000; ++size) {
        // exactly-sized heap buffers, so a read past the end is caught
        auto data = std::make_unique<std::uint8_t[]>(size ? size : 1);
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(random());
        if (size % 3 == 0 && size > 12) data[12] = 0;  // a short MAC now and then, so some are admitted
        table.AddBroadcastReply(data.get(), size);
        discovery::ParseHdsReply(std::string_view(reinterpret_cast<const char*>(data.get()), size));
        if (table.count() == discovery::DeviceTable::kCapacity) table.ClearTable();
    }
    for (const auto& row : discovery::FillDeviceList(table.records(), 0)) EXPECT_EQ(row.size(), 19u);
}

}  // namespace
