#pragma once
// The devices of a fleet command: a file of "HOST PORT" lines, or what
// `devmgr search` printed (tab-separated rows or --json), whose IP and
// HTTP-port columns name each device, or a JSON array of objects naming them
// ("host"/"ip"/the IP column, "port"/the HTTP-port column). A target that cannot be a device keeps
// its reason and is never contacted.
#include <cstddef>
#include <string>
#include <vector>

namespace hosts::cli {

struct FleetTarget {
    std::string host;
    std::string port;     // as written; "" when the line gave none
    std::string problem;  // why this is no device to contact; "" when it is one
    int portNumber = 0;   // set when problem is ""
};

class TargetsFile {
public:
    // Bigger than a search listing of ten thousand devices.
    static constexpr std::size_t kMaxBytes = 64u << 20;

    // Reads path ("-": standard input). portOptional: a line may give a host
    // alone (a camera's snapshot needs no port). Throws command::FileError when
    // the file cannot be read, UsageError when it is no list of targets.
    static std::vector<FleetTarget> read(const std::string& path, bool portOptional);

    // The targets in text; the same target twice is kept once.
    static std::vector<FleetTarget> parse(const std::string& text, bool portOptional);
};

}  // namespace hosts::cli
