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
//     "hds_fault": {...}
//   }]
// }
// Record fields take the names of DeviceRecord; texts are UTF-8 and a device
// on the TCP protocol port gets its name in GBK, as real ones send it.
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
