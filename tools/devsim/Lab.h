#pragma once
// A lab file: the devices one devsim process simulates and where it listens.
//
// {
//   "scan": ["127.0.0.1:0"], "scan_groups": [],     // where "pc scan" is heard
//   "hds":  ["127.0.0.1:0"], "hds_groups": [],      // where the HDS search is heard
//   "devices": [{
//     "address": "127.0.0.11",
//     "record": {"mac": "00A1B2C3D4E5", "deviceName": "门口", "httpPort": 80, ...},
//     "answers": ["scan", "hds"],
//     "hds_reply": "MAC=...\r\n...",
//     "scan_fault": {"silent": false, "delay_ms": 0, "size": -1, "repeat": 1, "interval_ms": 0},
//     "hds_fault": {...},
//     "command": {...},                             // the command channel, CommandConfig.h
//     "rtsp": {"port": 554, "width": 320, "height": 240, "fps": 15,
//              "sub_width": 160, "sub_height": 120,
//              "clip": "", "sub_clip": "", "journal_frames": false, "key_frame_seconds": 0, "udp_only": false,
//              "fault": {"refuse": false, "silent": false, "stop_after_ms": -1, "down_ms": -1}}
//   }]
// }
// Record fields take the names of DeviceRecord; texts are UTF-8 and a device
// on the TCP protocol port gets its name in GBK, as real ones send it.
//
// "rtsp" makes the device a camera serving RTSP (H.264) on its address and
// "port" (0: any; the ready line tells which): rtsp://ADDR:PORT/ch0 ...
// /ch(N-1), N = the record's "videoChannels", and each channel's sub-stream
// /chN/sub; any other path is answered 404.
// Channel n shows its colour (kChannelColours in StreamConfig.h, channel 0
// first), its number drawn large in white and a white ball moving, at
// width x height and fps; its sub-stream the same at sub_width x sub_height
// (half the width and height unless given). "clip" names a pre-encoded H.264
// file sent instead, in a loop at fps, each client from its first frame, and
// "sub_clip" the sub-streams' (without it a clip camera has none); "journal_frames"
// journals each clip frame as sent (proto "rtsp_frame", from = the path, bytes
// = the frame's index in the clip, decimal). "key_frame_seconds" N > 0 puts
// the drawn picture's key frames N s apart and a client's first one N s after
// its PLAY, packets it cannot decode before (a camera with a long key-frame
// interval, joined just after a key frame); "udp_only"
// offers RTP over UDP only and refuses a SETUP for TCP (461). Faults: "refuse": nothing listens
// (connection refused); "silent": connections are accepted and never answered;
// "stop_after_ms": that long after the first PLAY every connection is dropped
// and nothing listens, "down_ms" later it serves again (-1: never). SIGUSR1 to
// devsim does the same stop for every camera at once, SIGUSR2 brings them
// back on their ports. Each connection is journalled as proto "rtsp", from the
// peer to the server, bytes "open", then each request ("DESCRIBE /ch1"), then
// "close" once it has ended, whoever ended it.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "devsim/SimDevice.h"
#include "platform/Socket.h"

namespace devsim {

struct Lab {
    std::vector<platform::Endpoint> scanListen;
    std::vector<std::string> scanGroups;
    std::vector<platform::Endpoint> hdsListen;
    std::vector<std::string> hdsGroups;
    std::vector<SimDevice> devices;
};

// Throws std::runtime_error with a readable message on a malformed lab.
Lab ParseLab(const nlohmann::json& json);
Lab LoadLab(const std::string& path);

// Keeps only the devices living at address (one host of a namespace lab).
void KeepHost(Lab& lab, const std::string& address);

// Hears both searches on 127.0.0.1, ports chosen by the system, no groups;
// devices living elsewhere move to loopback with the same host part.
void ListenOnLoopback(Lab& lab);

}  // namespace devsim
