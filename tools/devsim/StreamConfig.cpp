/*
 * Reads a device's "rtsp" object into a StreamConfig. Every key is checked against a fixed set and
 * every number against its range, and missing keys take the struct's own defaults. A JSON type
 * error, such as a string where a number belongs, surfaces as std::runtime_error like every other
 * failure.
 */
#include "devsim/StreamConfig.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <set>
#include <stdexcept>

namespace devsim {
namespace {

using nlohmann::json;

void onlyKnown(const json& j, const std::set<std::string>& keys, const char* where) {
    for (const auto& [key, value] : j.items())
        if (!keys.count(key)) throw std::runtime_error(std::string("unknown key in ") + where + ": " + key);
}

// A missing key takes the fallback, which is range-checked as well.
int inRange(const json& j, const char* key, int fallback, int low, int high) {
    int v = j.value(key, fallback);
    if (v < low || v > high) throw std::runtime_error(std::string("rtsp ") + key + " out of range: " + std::to_string(v));
    return v;
}

}  // namespace

StreamConfig ParseStreamConfig(const json& rtsp) {
    StreamConfig c;
    try {
        onlyKnown(rtsp,
                  {"port", "width", "height", "fps", "clip", "sub_width", "sub_height", "sub_clip", "journal_frames",
                   "key_frame_seconds", "udp_only", "fault"},
                  "rtsp");
        // A port of 0 is accepted, leaving the choice to the system.
        c.port = inRange(rtsp, "port", c.port, 0, 65535);
        c.width = inRange(rtsp, "width", c.width, 16, 1920);
        c.height = inRange(rtsp, "height", c.height, 16, 1080);
        c.fps = inRange(rtsp, "fps", c.fps, 1, 60);
        c.clip = rtsp.value("clip", std::string());
        // even sides, as the encoder's 4:2:0 pictures need
        c.subWidth = inRange(rtsp, "sub_width", std::max(16, (c.width / 2) & ~1), 16, 1920);
        c.subHeight = inRange(rtsp, "sub_height", std::max(16, (c.height / 2) & ~1), 16, 1080);
        c.subClip = rtsp.value("sub_clip", std::string());
        if (!c.subClip.empty() && c.clip.empty()) throw std::runtime_error("rtsp sub_clip: only beside a clip");
        c.journalFrames = rtsp.value("journal_frames", false);
        c.keyFrameSeconds = inRange(rtsp, "key_frame_seconds", 0, 0, 60);
        if (c.keyFrameSeconds > 0 && !c.clip.empty())
            throw std::runtime_error("rtsp key_frame_seconds: a clip has key frames of its own");
        c.udpOnly = rtsp.value("udp_only", false);
        // A missing fault object reads as empty, so both flags stay off and both times stay at -1.
        const json fault = rtsp.value("fault", json::object());
        onlyKnown(fault, {"refuse", "silent", "stop_after_ms", "down_ms"}, "rtsp fault");
        c.fault.refuse = fault.value("refuse", false);
        c.fault.silent = fault.value("silent", false);
        c.fault.stopAfterMs = inRange(fault, "stop_after_ms", -1, -1, 3600000);
        c.fault.downMs = inRange(fault, "down_ms", -1, -1, 3600000);
        if (c.fault.refuse && c.fault.silent) throw std::runtime_error("rtsp fault: refuse and silent exclude each other");
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("bad rtsp object: ") + e.what());
    }
    return c;
}

}  // namespace devsim
