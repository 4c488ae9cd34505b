/*
 * Builds the bytes a simulated device sends back to a search. For "pc scan" it sends the
 * serialized record. For HDS it sends a text reply, either given by the lab or assembled from the
 * record's fields. Either one can then be cut or zero-padded to the size set by a fault.
 */
#include "devsim/SimDevice.h"

#include <cctype>

namespace devsim {
namespace {

// "00A1B2C3D4E5" -> "00:a1:b2:c3:d4:e5", the way HDS devices write it.
std::string colonMac(std::string_view mac) {
    std::string out;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        // A colon goes before every pair after the first: "00A1B2" gives "00:a1:b2".
        if (i && i % 2 == 0) out += ':';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(mac[i])));
    }
    return out;
}

std::string fitted(std::string bytes, int size) {
    // A negative size, such as the default -1, leaves the bytes untouched.
    if (size >= 0) bytes.resize(static_cast<std::size_t>(size), '\0');
    return bytes;
}

}  // namespace

std::string SimDevice::scanReplyBytes(const discovery::DeviceRecord& current) const {
    std::string bytes(discovery::record::kSize, '\0');
    current.Serialize(reinterpret_cast<std::uint8_t*>(bytes.data()));
    return fitted(std::move(bytes), scanFault.size);
}

std::string SimDevice::hdsReplyText() const {
    using discovery::FieldText;
    std::string text = hdsReply;
    if (text.empty()) {
        text = "HDS/1.0 200 OK\r\n";
        text += "MAC=" + colonMac(FieldText(record.mac)) + "\r\n";
        text += "IP=" + std::string(FieldText(record.ipAddress)) + "\r\n";
        text += "MASK=" + std::string(FieldText(record.subnetMask)) + "\r\n";
        text += "Gateway=" + std::string(FieldText(record.gateway)) + "\r\n";
        text += "Software-Version=" + std::string(FieldText(record.version)) + "\r\n";
    }
    return fitted(std::move(text), hdsFault.size);
}

}  // namespace devsim
