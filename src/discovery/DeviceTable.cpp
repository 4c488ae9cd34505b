#include "discovery/DeviceTable.h"

#include <algorithm>
#include <cstring>

#include "platform/Text.h"

namespace discovery {
namespace {

constexpr std::size_t kMaxMacLength = 12;
constexpr std::string_view kVersionSeparator = "-";
constexpr std::string_view kDefaultKernelVersion = "1.0.0.0-";

// Fields below 1 are forced to these values.
constexpr std::int32_t kDefaultVideoChannels = 1;
constexpr std::int32_t kDefaultSpareCount1 = 1;
constexpr std::int32_t kDefaultSpareCount2 = 2;

}  // namespace

void DeviceTable::ClearTable() {
    m_slots.fill(DeviceRecord{});
    m_count = 0;
}

bool DeviceTable::AddBroadcastReply(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[record::kSize] = {};
    std::memcpy(bytes, data, std::min(size, record::kSize));
    DeviceRecord candidate = DeviceRecord::Parse(bytes);

    std::string_view mac = FieldText(candidate.mac);
    if (mac.size() > kMaxMacLength) return false;
    SetFieldText(candidate.mac, platform::toUpperAscii(mac));

    for (const DeviceRecord& r : records())
        if (FieldText(r.deviceNumber) == FieldText(candidate.deviceNumber) && FieldText(r.mac) == FieldText(candidate.mac))
            return false;
    if (m_count >= kCapacity) return false;

    if (candidate.videoChannels < 1) candidate.videoChannels = kDefaultVideoChannels;
    if (candidate.spareCount1 < 1) candidate.spareCount1 = kDefaultSpareCount1;
    if (candidate.spareCount2 < 1) candidate.spareCount2 = kDefaultSpareCount2;

    std::string_view version = FieldText(candidate.version);
    if (FieldText(candidate.versionPrefix).empty() && version.find(kVersionSeparator) == std::string_view::npos)
        // A rewritten version longer than the field keeps its first 24 bytes.
        SetFieldText(candidate.version, std::string(kDefaultKernelVersion) + std::string(version));

    m_slots[m_count++] = candidate;
    return true;
}

bool DeviceTable::AddHdsDevice(const HdsFields& device) {
    if (m_count >= kCapacity) return false;
    if (hasMac(std::string_view(device.mac).substr(0, record::kMacWidth))) return false;
    DeviceRecord& slot = m_slots[m_count];
    slot = DeviceRecord{};
    SetFieldText(slot.mac, device.mac);
    SetFieldText(slot.ipAddress, device.ipAddress);
    SetFieldText(slot.subnetMask, device.subnetMask);
    SetFieldText(slot.gateway, device.gateway);
    SetFieldText(slot.version, device.version);
    ++m_count;
    return true;
}

bool DeviceTable::hasMac(std::string_view mac) const {
    return std::any_of(records().begin(), records().end(), [&](const DeviceRecord& r) { return FieldText(r.mac) == mac; });
}

}  // namespace discovery
