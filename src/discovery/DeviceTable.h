#pragma once
// The devices of the last search, in the order they were admitted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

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
    // A site of hundreds of devices fits many times over; a search that finds
    // more keeps the first ones and says how many it left out.
    static constexpr std::size_t kCapacity = 10000;
    // Distinct devices remembered past the capacity, only to count them.
    static constexpr std::size_t kMaxCounted = 200000;

    void ClearTable();

    // Offers one received "pc scan" reply; true when it was admitted.
    bool AddBroadcastReply(const std::uint8_t* data, std::size_t size);
    // Offers one device found by the HDS search; true when it was admitted.
    bool AddHdsDevice(const HdsFields& device);

    std::size_t count() const { return m_records.size(); }
    std::span<const DeviceRecord> records() const { return m_records; }
    // Distinct devices that answered this search, those past the capacity included.
    std::size_t answered() const { return m_records.size() + m_leftOut; }

private:
    // Counts a distinct device past the capacity once; an HDS device has no key of its first kind.
    void leaveOut(const std::string& numberAndMacKey, const std::string& mac);

    std::vector<DeviceRecord> m_records;
    std::unordered_set<std::string> m_numberAndMac;  // duplicates of a broadcast reply
    std::unordered_set<std::string> m_macs;          // duplicates of an HDS device
    std::size_t m_leftOut = 0;
};

}  // namespace discovery
