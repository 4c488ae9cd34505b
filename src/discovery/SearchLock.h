#pragma once
// Two searches on one machine listening on the same local port would each get
// part of the replies. A search holds a lock per fixed local port for its whole
// run; a second one waits for the first to end.
#include <functional>
#include <string>
#include <vector>

#include "platform/DiscoverySettings.h"

namespace discovery {

class SearchLock {
public:
    // Called once before waiting, with the port another process holds.
    using Waiting = std::function<void(unsigned short port)>;

    // Locks every non-zero local port of the settings (port 0 takes any free port
    // and meets nobody), waiting as long as another process holds one.
    SearchLock(const platform::DiscoverySettings& settings, const Waiting& waiting);
    ~SearchLock();
    SearchLock(const SearchLock&) = delete;
    SearchLock& operator=(const SearchLock&) = delete;

    // The file that locks the port: in $XDG_RUNTIME_DIR, else in the state folder.
    static std::string LockPath(unsigned short port);

private:
    std::vector<int> m_files;
};

}  // namespace discovery
