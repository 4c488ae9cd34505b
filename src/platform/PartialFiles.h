#pragma once
// The temporary files being written at this moment (ReplacingFile's), so that a
// command ended by a signal removes them instead of leaving them behind.
#include <string>

namespace platform {

class PartialFiles {
public:
    static void Add(const std::string& path);
    static void Forget(const std::string& path);
    // Removes every one, and from now on any file added at once: the process is ending.
    static void RemoveAll();
};

}  // namespace platform
