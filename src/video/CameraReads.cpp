/*
 * Each read sends one getter for the channel with no keys and keeps whatever reply comes back. A
 * failed exchange leaves that group empty rather than stopping the sequence. ReadAll runs the
 * groups one after another on one link, and the two orders differ only in whether video or colour
 * comes first. The frequency and the automatic white-balance type are asked only when the read
 * before them brought something back.
 */
#include "video/CameraReads.h"

#include "platform/Text.h"

namespace video {
namespace {

constexpr const char* kGeneralRead = "GetInitColorParam";

CommandParams read(CameraLink& link, const std::string& channel, const char* name, const char* what = kGeneralRead) {
    CommandParams reply;
    // The completion flag is dropped here, so callers can only tell a failed read by what the
    // reply holds.
    link.send(name, &channel, {}, reply, what);
    return reply;
}

}  // namespace

VideoParamReading ReadVideoParams(CameraLink& link, const std::string& channel) {
    VideoParamReading r;
    r.video = read(link, channel, "getvideoparam", "GetInitParam");
    if (!r.video.empty()) r.frequency = read(link, channel, "getpwfreque", "GetInitParam");
    return r;
}

CommandParams ReadColour(CameraLink& link, const std::string& channel) { return read(link, channel, "getvideocolparam"); }

WhiteBalanceReading ReadWhiteBalance(CameraLink& link, const std::string& channel) {
    WhiteBalanceReading r;
    r.gain = read(link, channel, "getawbgain");
    if (r.gain.empty()) return r;
    auto mode = r.gain.find("mode");
    int m = platform::leadingSignedNumber(mode == r.gain.end() ? "" : mode->second);
    // Modes 0, 1 and anything above 6 trigger the write: mode 7 does, mode 3 does not. The write's
    // outcome is not checked, and the type read follows either way.
    if (m == 0 || m == 1 || m > 6) link.send("setAWBParm", &channel, {{"AWB", "2"}}, "getAutoAwbType");
    r.autoType = read(link, channel, "getAutoAwbType");
    return r;
}

CommandParams ReadBitRate(CameraLink& link, const std::string& channel) { return read(link, channel, "getBitRate"); }

CommandParams ReadFrameRate(CameraLink& link, const std::string& channel) { return read(link, channel, "getFrate"); }

CameraReadings ReadAll(CameraLink& link, const std::string& channel, ReadOrder order) {
    CameraReadings r;
    if (order == ReadOrder::Opening) {
        r.video = ReadVideoParams(link, channel);
        r.colour = ReadColour(link, channel);
    } else {
        r.colour = ReadColour(link, channel);
        r.video = ReadVideoParams(link, channel);
    }
    r.whiteBalance = ReadWhiteBalance(link, channel);
    r.thresholds = read(link, channel, "getNDsen");
    r.bitRate = ReadBitRate(link, channel);
    r.frameRate = ReadFrameRate(link, channel);
    r.autoRate = read(link, channel, "getAutoRate");
    r.audio = read(link, channel, "getaudio", "GetInitAudio");
    r.psKeyValue = read(link, channel, "getPSKeyValue");
    r.keyFrame = read(link, channel, "getkeyframe");
    return r;
}

}  // namespace video
