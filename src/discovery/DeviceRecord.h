#pragma once
// The 404-byte little-endian device description a device sends in answer to
// "pc scan". Fields follow each other with no gaps; texts are zero-padded and a
// text that fills its field has no terminating zero.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace discovery {

namespace record {
// Offsets and widths on the wire.
inline constexpr std::size_t kMac = 0, kMacWidth = 16;
inline constexpr std::size_t kIpAddress = 16, kIpAddressWidth = 16;
inline constexpr std::size_t kSubnetMask = 32, kSubnetMaskWidth = 16;
inline constexpr std::size_t kGateway = 48, kGatewayWidth = 16;
inline constexpr std::size_t kHttpPort = 64;
inline constexpr std::size_t kDeviceType = 68;
inline constexpr std::size_t kVersion = 72, kVersionWidth = 24;
inline constexpr std::size_t kDeviceNumber = 96, kDeviceNumberWidth = 16;
inline constexpr std::size_t kRegisterAccount = 112, kRegisterAccountWidth = 30;
inline constexpr std::size_t kDeviceName = 142, kDeviceNameWidth = 102;
inline constexpr std::size_t kVideoChannels = 244;
inline constexpr std::size_t kSpareCount1 = 248;
inline constexpr std::size_t kSpareCount2 = 252;
inline constexpr std::size_t kProductModel = 256, kProductModelWidth = 60;
inline constexpr std::size_t kTfStatus = 316;
inline constexpr std::size_t kWebPort = 320;
inline constexpr std::size_t kVersionPrefix = 324, kVersionPrefixWidth = 52;
inline constexpr std::size_t kRs485Status = 376;
inline constexpr std::size_t kServerLinkStatus = 380;
inline constexpr std::size_t kAttendanceNumber = 384, kAttendanceNumberWidth = 16;
inline constexpr std::size_t kAttendanceKind = 400;
inline constexpr std::size_t kSize = 404;
}  // namespace record

// The port that marks a device spoken to by the TCP protocol; its name is GBK.
inline constexpr std::int32_t kTcpProtocolPort = 60005;

struct DeviceRecord {
    char mac[record::kMacWidth] = {};
    char ipAddress[record::kIpAddressWidth] = {};
    char subnetMask[record::kSubnetMaskWidth] = {};
    char gateway[record::kGatewayWidth] = {};
    std::int32_t httpPort = 0;
    std::int32_t deviceType = 0;
    char version[record::kVersionWidth] = {};
    char deviceNumber[record::kDeviceNumberWidth] = {};
    char registerAccount[record::kRegisterAccountWidth] = {};
    char deviceName[record::kDeviceNameWidth] = {};
    std::int32_t videoChannels = 0;
    std::int32_t spareCount1 = 0;
    std::int32_t spareCount2 = 0;
    char productModel[record::kProductModelWidth] = {};
    std::int32_t tfStatus = 0;
    std::int32_t webPort = 0;
    char versionPrefix[record::kVersionPrefixWidth] = {};
    std::int32_t rs485Status = 0;
    std::int32_t serverLinkStatus = 0;
    char attendanceNumber[record::kAttendanceNumberWidth] = {};
    std::int32_t attendanceKind = 0;

    // Reads the record from exactly record::kSize bytes.
    static DeviceRecord Parse(const std::uint8_t* bytes);
    // Writes the record as record::kSize bytes.
    void Serialize(std::uint8_t* out) const;
};

// The text of a fixed-width field: up to its first zero byte, at most its width.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return {field, n};
}

// Stores text in a fixed-width field, cut to the width, zero-padded.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
    std::size_t n = text.size() < N ? text.size() : N;
    for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : '\0';
}

}  // namespace discovery
