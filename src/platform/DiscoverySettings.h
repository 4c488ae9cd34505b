#pragma once
// Where the searches send and listen, and the options every host accepts to
// point them somewhere other than the real network (loopback, a namespace lab).
#include <optional>
#include <string>
#include <vector>

#include "platform/ScanRanges.h"
#include "platform/Socket.h"

namespace platform {

struct DiscoverySettings {
    std::vector<std::string> localAddresses;  // empty: every local IPv4 address
    Endpoint broadcast{"255.255.255.255", 60003};
    Endpoint multicast{"239.255.255.250", 60003};
    Endpoint hds{"239.255.255.250", 8002};
    unsigned short scanLocalPort = 60002;
    unsigned short hdsLocalPort = 8004;
    // Swept by unicast on the ports of the broadcast and the HDS destination.
    ScanRanges scan;
    bool scanGiven = false;          // --scan was given: the settings file is not read
    // Why the settings file's ranges were not taken, where the main window opened without them.
    std::string scanFileProblem;
    unsigned scanRate = 2000;        // datagrams a second

    // The addresses the searches bind to: the given ones, or the host's own.
    std::vector<std::string> searchAddresses() const;
};

struct CommonOptions {
    DiscoverySettings discovery;
    double timingScale = 1.0;
    std::optional<double> timeoutScale;  // the time-outs for a device's answer; none: timingScale
    std::string programDir;          // empty: the default program folder
    std::string logPath;             // empty: Log.txt in the user's state folder
    std::string streamUrl;           // a camera's stream address template; empty: the settings file's or the default
    std::string subStreamUrl;        // its smaller sub-stream's, for grids; empty: the settings file's, if any
};

// Takes the options shared by every host out of args, wherever they stand, and
// leaves the rest in order. Returns false with a message on a malformed option.
bool TakeCommonOptions(std::vector<std::string>& args, CommonOptions& options, std::string& error);

// The ranges of the settings file when no --scan was given; false with the
// message naming the file and the range when one is bad.
bool ResolveScanRanges(DiscoverySettings& settings, const std::string& settingsPath, std::string& error);

// One line per option, for usage texts.
const char* CommonOptionsHelp();

}  // namespace platform
