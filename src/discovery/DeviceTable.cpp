/*
 * Holds the admitted records and the key sets that reject repeats. A "pc scan" reply is
 * deduplicated on its device number and MAC together, an HDS device on its MAC alone. Each
 * admission adds to both sets, so either kind of offer sees earlier entries of the other kind.
 * Past kCapacity, offers are only remembered and counted through leaveOut, up to kMaxCounted.
 */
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

std::string numberAndMac(const DeviceRecord& r) {
    std::string key(FieldText(r.deviceNumber));
    // The zero byte between the parts keeps number "AB" with MAC "C" from matching number "A" with
    // MAC "BC".
    key += '\0';
    key += FieldText(r.mac);
    return key;
}

}  // namespace

void DeviceTable::ClearTable() {
    m_records.clear();
    m_numberAndMac.clear();
    m_macs.clear();
    m_leftOut = 0;
}

void DeviceTable::leaveOut(const std::string& numberAndMacKey, const std::string& mac) {
    // remembered, so that the device's next reply is not counted again; past
    // kMaxCounted the count stops growing
    if (m_macs.size() >= kMaxCounted) return;
    if (!numberAndMacKey.empty()) m_numberAndMac.insert(numberAndMacKey);
    m_macs.insert(mac);
    ++m_leftOut;
}

bool DeviceTable::AddBroadcastReply(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[record::kSize] = {};
    // A reply shorter than record::kSize leaves the rest of the fields zero. A 12-byte reply fills
    // only the MAC.
    std::memcpy(bytes, data, std::min(size, record::kSize));
    DeviceRecord candidate = DeviceRecord::Parse(bytes);

    std::string_view mac = FieldText(candidate.mac);
    // A MAC longer than 12 characters is dropped without being counted anywhere.
    if (mac.size() > kMaxMacLength) return false;
    SetFieldText(candidate.mac, platform::toUpperAscii(mac));

    std::string key = numberAndMac(candidate);
    // The repeat check comes before the capacity check, so a device answering again past capacity
    // is not counted twice.
    if (m_numberAndMac.contains(key)) return false;
    if (m_records.size() >= kCapacity) {
        leaveOut(key, std::string(FieldText(candidate.mac)));
        return false;
    }
    m_numberAndMac.insert(key);
    m_macs.insert(std::string(FieldText(candidate.mac)));

    if (candidate.videoChannels < 1) candidate.videoChannels = kDefaultVideoChannels;
    if (candidate.spareCount1 < 1) candidate.spareCount1 = kDefaultSpareCount1;
    if (candidate.spareCount2 < 1) candidate.spareCount2 = kDefaultSpareCount2;

    std::string_view version = FieldText(candidate.version);
    if (FieldText(candidate.versionPrefix).empty() && version.find(kVersionSeparator) == std::string_view::npos)
        // A rewritten version longer than the field keeps its first 24 bytes.
        SetFieldText(candidate.version, std::string(kDefaultKernelVersion) + std::string(version));

    m_records.push_back(candidate);
    return true;
}

bool DeviceTable::AddHdsDevice(const HdsFields& device) {
    // Truncated to the width of the record's MAC field, so the key matches what SetFieldText
    // stores below.
    std::string mac(std::string_view(device.mac).substr(0, record::kMacWidth));
    if (m_macs.contains(mac)) return false;
    if (m_records.size() >= kCapacity) {
        leaveOut({}, mac);
        return false;
    }
    DeviceRecord& slot = m_records.emplace_back();
    SetFieldText(slot.mac, device.mac);
    SetFieldText(slot.ipAddress, device.ipAddress);
    SetFieldText(slot.subnetMask, device.subnetMask);
    SetFieldText(slot.gateway, device.gateway);
    SetFieldText(slot.version, device.version);
    m_macs.insert(mac);
    // a later "pc scan" reply with this MAC and no device number is the same record
    m_numberAndMac.insert(numberAndMac(slot));
    return true;
}

}  // namespace discovery
