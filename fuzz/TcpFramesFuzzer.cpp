// Bytes from a device read as a stream of frames of each kind the client
// receives: command replies (their XML parsed), upload acknowledgements,
// export start replies and export data packets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "command/CommandXml.h"
#include "command/TcpFrames.h"

namespace {

using namespace command::tcp;

enum class Kind { CommandReply, AnnounceReply, UploadAck, ExportStart, ExportData };

struct Limits {
    Kind kind;
    std::uint32_t minLength;
    std::size_t maxFrame;
};

// Each kind pairs with its own minimum length and maximum frame size, and the whole input is read
// again under every pair.
constexpr Limits kLimits[] = {
    {Kind::CommandReply, kCommandMinLength, kCommandReplyMax},
    {Kind::AnnounceReply, kCommandMinLength, kAnnounceReplyMax},
    {Kind::UploadAck, kUploadAckMinLength, kUploadAckMax},
    {Kind::ExportStart, kExportStartMinLength, kExportStartReplyMax},
    {Kind::ExportData, kExportDataMinLength, kExportPacketMax},
};

void readFrame(Kind kind, std::string_view frame) {
    switch (kind) {
    case Kind::CommandReply:
    case Kind::AnnounceReply: {
        std::string_view xml = ReadCommandFrameXml(frame);
        // A command frame's XML must be exactly the frame minus 6 bytes, or the reader has
        // misjudged the framing.
        if (xml.size() + 6 != frame.size()) std::abort();
        command::DeviceCommand reply;
        (void)command::ParseCommandXml(xml, reply);
        break;
    }
    case Kind::UploadAck: (void)IsUploadAccepted(frame); break;
    case Kind::ExportStart: (void)ReadExportStartReply(frame); break;
    case Kind::ExportData: {
        ExportDataPacket packet;
        // On success the packet's data must point inside the frame's own bytes.
        if (ReadExportDataPacket(frame, packet) == FrameStatus::Ok &&
            (packet.data.data() < frame.data() || packet.data.data() + packet.data.size() > frame.data() + frame.size()))
            std::abort();
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Each kind starts again from the first byte, independently of the kinds before it.
    for (const Limits& limits : kLimits) {
        std::string_view rest = input;
        // Frames are consumed until CheckFrame reports anything but Ok, which leaves trailing
        // bytes unread. An Ok size larger than the remaining input or the limit aborts.
        for (;;) {
            FrameCheck check = CheckFrame(rest, limits.minLength, limits.maxFrame);
            if (check.status != FrameStatus::Ok) break;
            if (check.size > rest.size() || check.size > limits.maxFrame) std::abort();
            readFrame(limits.kind, rest.substr(0, check.size));
            rest.remove_prefix(check.size);
        }
    }
    return 0;
}
