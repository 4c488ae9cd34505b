#pragma once
// One simulated device: its record, where it lives, what it answers and the
// faults switched on for it.
#include <cstdint>
#include <optional>
#include <string>

#include "devsim/CommandConfig.h"
#include "devsim/StreamConfig.h"
#include "discovery/DeviceRecord.h"

namespace devsim {

// How a device misbehaves when it answers a search.
struct ReplyFault {
    bool silent = false;   // never answers
    int delayMs = 0;       // answers this late
    int size = -1;         // sends this many bytes instead of its reply (zero-padded or cut)
    int repeat = 1;        // answers this many times ...
    int intervalMs = 0;    // ... this far apart
};

struct SimDevice {
    std::string address;              // where the device lives (its host)
    discovery::DeviceRecord record;   // what it answers "pc scan" with
    bool answersScan = true;
    bool answersHds = false;
    std::string hdsReply;             // the HDS reply text; built from the record when empty
    ReplyFault scanFault;
    ReplyFault hdsFault;
    std::optional<CommandConfig> command;  // the command channel, when the lab gives one
    std::optional<StreamConfig> stream;    // the camera's stream server, when the lab gives one

    std::string scanReplyBytes() const { return scanReplyBytes(record); }
    // The reply carrying the given record (the device's settings may have changed it).
    std::string scanReplyBytes(const discovery::DeviceRecord& current) const;
    std::string hdsReplyText() const;
};

}  // namespace devsim
