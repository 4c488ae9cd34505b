#include "discovery/SocketProblem.h"

#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace discovery {

std::string SocketProblem(const char* logSource, const std::string& address, unsigned short port, const char* step,
                          int error) {
    // the system's words for a --local address of another machine say nothing to a user
    const std::string reason =
        error == EADDRNOTAVAIL ? "not an address of this machine" : std::string(std::strerror(error));
    std::string line = "search socket " + address + ":" + std::to_string(port) + ": cannot " + step + ": " + reason;
    platform::WriteLog(logSource, __LINE__, "%s", line.c_str());
    return line;
}

}  // namespace discovery
