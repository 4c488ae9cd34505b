#pragma once
// The devices of the last search, in the order they were admitted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "discovery/DeviceRecord.h"

namespace discovery {

// What the HDS search learns of a device; everything else stays zero.
struct HdsFields {
    std::string mac;  // without ":", upper case
    std::string ipAddress;
    std::string subnetMask;
    std::string gateway;
    std::string version;
};

class DeviceTable {
public:
    static constexpr std::size_t kCapacity = 101;

    void ClearTable();

    // Offers one received "pc scan" reply; true when it was admitted.
    bool AddBroadcastReply(const std::uint8_t* data, std::size_t size);
    // Offers one device found by the HDS search; true when it was admitted.
    bool AddHdsDevice(const HdsFields& device);

    std::size_t count() const { return m_count; }
    std::span<const DeviceRecord> records() const { return {m_slots.data(), m_count}; }

private:
    bool hasMac(std::string_view mac) const;

    std::array<DeviceRecord, kCapacity> m_slots{};
    std::size_t m_count = 0;
};

}  // namespace discovery
