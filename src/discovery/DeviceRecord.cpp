/*
 * Converts between DeviceRecord and its fixed wire layout. Parse and Serialize visit the same
 * fields in the same order, each at its record:: offset. Text fields are copied whole, at their
 * full width, with no terminator added or checked. Integer fields go through readLe32 and
 * writeLe32, so the byte order is little-endian whatever the host's order.
 */
#include "discovery/DeviceRecord.h"

#include <cstring>

namespace discovery {
namespace {

// Assembles the value from the lowest byte up. For example, bytes 65 EA 00 00 give 0xEA65, which
// is 60005. Bytes FF FF FF FF give -1 after the cast.
std::int32_t readLe32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// The exact inverse of readLe32: writing -1 yields FF FF FF FF.
void writeLe32(std::uint8_t* p, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Copies exactly N bytes. A text that fills its field therefore has no zero byte, and readers must
// go through FieldText.
template <std::size_t N>
void readText(const std::uint8_t* bytes, std::size_t offset, char (&field)[N]) {
    std::memcpy(field, bytes + offset, N);
}

// Writes all N bytes of the field, including its padding, so no gap in the output is left
// unwritten.
template <std::size_t N>
void writeText(std::uint8_t* bytes, std::size_t offset, const char (&field)[N]) {
    std::memcpy(bytes + offset, field, N);
}

}  // namespace

// Needs record::kSize readable bytes. AddBroadcastReply meets this by copying shorter replies into
// a zeroed buffer first.
DeviceRecord DeviceRecord::Parse(const std::uint8_t* b) {
    using namespace record;
    DeviceRecord r;
    readText(b, kMac, r.mac);
    readText(b, kIpAddress, r.ipAddress);
    readText(b, kSubnetMask, r.subnetMask);
    readText(b, kGateway, r.gateway);
    r.httpPort = readLe32(b + kHttpPort);
    r.deviceType = readLe32(b + kDeviceType);
    readText(b, kVersion, r.version);
    readText(b, kDeviceNumber, r.deviceNumber);
    readText(b, kRegisterAccount, r.registerAccount);
    readText(b, kDeviceName, r.deviceName);
    r.videoChannels = readLe32(b + kVideoChannels);
    r.spareCount1 = readLe32(b + kSpareCount1);
    r.spareCount2 = readLe32(b + kSpareCount2);
    readText(b, kProductModel, r.productModel);
    r.tfStatus = readLe32(b + kTfStatus);
    r.webPort = readLe32(b + kWebPort);
    readText(b, kVersionPrefix, r.versionPrefix);
    r.rs485Status = readLe32(b + kRs485Status);
    r.serverLinkStatus = readLe32(b + kServerLinkStatus);
    readText(b, kAttendanceNumber, r.attendanceNumber);
    r.attendanceKind = readLe32(b + kAttendanceKind);
    return r;
}

// The fields lie back to back and span offsets 0 to 404, so this writes every byte of a
// record::kSize buffer.
void DeviceRecord::Serialize(std::uint8_t* b) const {
    using namespace record;
    writeText(b, kMac, mac);
    writeText(b, kIpAddress, ipAddress);
    writeText(b, kSubnetMask, subnetMask);
    writeText(b, kGateway, gateway);
    writeLe32(b + kHttpPort, httpPort);
    writeLe32(b + kDeviceType, deviceType);
    writeText(b, kVersion, version);
    writeText(b, kDeviceNumber, deviceNumber);
    writeText(b, kRegisterAccount, registerAccount);
    writeText(b, kDeviceName, deviceName);
    writeLe32(b + kVideoChannels, videoChannels);
    writeLe32(b + kSpareCount1, spareCount1);
    writeLe32(b + kSpareCount2, spareCount2);
    writeText(b, kProductModel, productModel);
    writeLe32(b + kTfStatus, tfStatus);
    writeLe32(b + kWebPort, webPort);
    writeText(b, kVersionPrefix, versionPrefix);
    writeLe32(b + kRs485Status, rs485Status);
    writeLe32(b + kServerLinkStatus, serverLinkStatus);
    writeText(b, kAttendanceNumber, attendanceNumber);
    writeLe32(b + kAttendanceKind, attendanceKind);
}

}  // namespace discovery
