#pragma once
// The IP camera behind a simulated device: image and encoding settings per
// channel, pan/tilt/zoom with presets and cruise tracks, and the hardware
// self-check. What a set stores is what the next read of that channel
// answers, verbatim, except the colours (lightness, contrast, staturation,
// hue, shapness): they are set as a percentage 0-100 and kept and reported as
// the byte 0-255 (a set of 50 reads back as 128). Its lab entry:
//
//   "command": {"state": {"camera": {
//       "defaults": {"lightness": "128", "expourse": "2500", "mode": "2", ...},
//       "channels": {"0": {"lightness": "129"}, "2": {"vsize": "12", "bitRate": "2000"}},
//       "pskeyvalue": "250",
//       "presets": ["1", "17"],
//       "sdcheck": {"sdstatus": "yes", "resetbtnstatus": ["no", "yes"], "AlarmKey1": "no", "AlarmKey2": null}}}}
//
// "defaults" replaces factory values of every channel; "setcolordefault"
// returns a channel's colour settings to them. "channels" gives a channel its
// own start; channels not named start at the defaults, whatever their text
// (the window of a device without channels sends an empty one). Keys, with
// their factory values:
//   colour:    lightness contrast staturation hue shapness "128", expourse "2500", AESwitch "0"
//   white:     awbR "2000", awbG "1100", awbB "2000", mode "2", autoawbtype "1"
//   video:     vsize "4", videoMode "0", PWFreque "50", dsen "150", nsen "30"
//   encoding:  bitRate "1024", frate "25", keyframe "50", autoRate "1", audiomark "0"
// "pskeyvalue" is the device's one light-sensor switch value (its set names no channel).
// "sdcheck": each key answers its text; a list answers one entry per poll and
// its last from then on; null leaves the key out of the reply.
// The channel count the window shows is the record's "videoChannels" (Lab.h).
// The rest is the command side's (CommandConfig.h): a non-200 status or a slow
// answer is the "http_fault", e.g. {"status": 500, "only": ["sdcheck"], "after": 3}
// (the first three polls answered) or {"delay_ms": 150, "only": ["sdcheck"]};
// a read answered without any parameter is a canned reply, "replies": {"getkeyframe": {}}.
//
// Every camera command that reaches the camera (not one the "http_fault" took
// over) is journalled as proto "camera", from = the command name, bytes = its
// parameters as a JSON object without the access key, before it is answered;
// the state after it is in the next "state" entry, under "camera".
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace devsim {

using Params = std::map<std::string, std::string>;

struct CameraConfig {
    Params defaults;                          // factory values, overridden by the lab
    std::map<std::string, Params> channels;   // channel text -> its own start
    std::string psKeyValue = "250";
    std::set<int> presets;
    // reply key -> answer per poll (nullopt: key left out)
    std::map<std::string, std::vector<std::optional<std::string>>> sdcheck;
};

// Throws std::runtime_error on an unknown key or a malformed value.
CameraConfig ParseCameraConfig(const nlohmann::json& camera);

class Camera {
public:
    explicit Camera(const CameraConfig& config);

    static bool IsCameraCommand(const std::string& name);

    // The reply to a camera command, nothing for other names. Not
    // thread-safe: the device's state lock is held around it.
    std::optional<Params> handle(const std::string& name, const Params& request);

    // The whole state, for the journal.
    nlohmann::json json() const;

private:
    Params& channel(const Params& request);
    Params ptz(const Params& request);
    Params sdcheck();

    Params m_defaults;
    std::map<std::string, Params> m_channels;
    std::string m_psKeyValue;
    std::set<int> m_presets;
    Params m_moving;          // the PTZ movement under way; empty when stopped
    std::string m_position;   // the preset last gone to
    std::string m_cruise;     // the track cruising
    std::map<std::string, std::vector<std::optional<std::string>>> m_sdcheck;
    std::size_t m_polls = 0;
};

}  // namespace devsim
