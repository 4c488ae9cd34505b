#pragma once
// A search socket that could not be set up, in one line: the address, the
// port, the step and the system's reason. Logged where it happens, so the
// window's log holds what the command line prints.
#include <string>

namespace discovery {

// error: the errno of the failed step.
std::string SocketProblem(const char* logSource, const std::string& address, unsigned short port, const char* step,
                          int error);

}  // namespace discovery
