#pragma once
// What a camera's stream server does: where it listens, the picture it sends
// and the faults switched on for it. Read from the "rtsp" object of a device
// in the lab file (see Lab.h); a device without one serves no streams.
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace devsim {

struct StreamFault {
    bool refuse = false;   // nothing listens: connection refused
    bool silent = false;   // connections are accepted and never answered
    int stopAfterMs = -1;  // this long after the first PLAY every connection is dropped and nothing listens ...
    int downMs = -1;       // ... for this long, then it serves again (-1: never)
};

struct StreamConfig {
    int port = 554;
    int width = 320;
    int height = 240;
    int fps = 15;
    // The sub-stream beside each channel (/chN/sub), a smaller picture for grids: half the
    // main stream's size unless given; with a clip, only when sub_clip names its own.
    int subWidth = 0;
    int subHeight = 0;
    std::string subClip;
    // A pre-encoded H.264 clip (Annex B or any container GStreamer parses),
    // sent in a loop instead of the drawn picture, frame for frame as it is.
    std::string clip;
    bool journalFrames = false;  // journal every clip frame as it is sent
    // The drawn picture's key frames come this many seconds apart, a client's first one this
    // long after its PLAY (a camera joined just after a key frame); 0: one a second, and one on PLAY.
    int keyFrameSeconds = 0;
    bool udpOnly = false;  // RTP over UDP only: a SETUP asking for TCP is refused (461)
    StreamFault fault;
};

// Throws std::runtime_error on an unknown key or a value out of range.
StreamConfig ParseStreamConfig(const nlohmann::json& rtsp);

struct Rgb {
    std::uint8_t r, g, b;
};

// The background of each channel's picture, channel 0 first: saturated and
// far apart, so that a channel is told by its colour after H.264 too. Channels
// past the table start it again.
inline constexpr std::array<Rgb, 16> kChannelColours = {{
    {255, 0, 0},     // red
    {0, 255, 0},     // green
    {0, 0, 255},     // blue
    {255, 255, 0},   // yellow
    {255, 0, 255},   // magenta
    {0, 255, 255},   // cyan
    {255, 128, 0},   // orange
    {128, 0, 255},   // violet
    {128, 0, 0},     // maroon
    {0, 128, 0},     // dark green
    {0, 0, 128},     // navy
    {128, 128, 0},   // olive
    {128, 0, 128},   // purple
    {0, 128, 128},   // teal
    {128, 128, 128}, // grey
    {255, 0, 128},   // rose
}};

inline Rgb ChannelColour(int channel) { return kChannelColours[static_cast<std::size_t>(channel) % kChannelColours.size()]; }

}  // namespace devsim
