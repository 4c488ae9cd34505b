#pragma once
#include <string>

namespace platform {

// A file of the program loaded or started only when needed (the window, the
// video decoder): beside the running executable (a build tree), else in the
// package's private folder next to the executable's (/usr/bin -> /usr/lib/devmgr).
// Empty when neither holds it.
std::string ProgramPart(const std::string& name);

}  // namespace platform
