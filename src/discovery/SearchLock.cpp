/*
 * Serialises searches on one machine by holding an exclusive flock on a lock file for each
 * distinct non-zero local port of the settings. LockPath names one file per port. The constructor
 * takes the locks in ascending port order, blocking behind any other holder. The descriptors stay
 * open until the destructor closes them.
 */
#include "discovery/SearchLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/UserFolder.h"

namespace discovery {
namespace {

constexpr const char* kLogSource = "discovery\\SearchLock";

}  // namespace

std::string SearchLock::LockPath(unsigned short port) {
    const std::string name = "devmgr-search-" + std::to_string(port) + ".lock";
    // The runtime folder is used only when it is an absolute path this process can write;
    // otherwise the state folder is used. For port 5000 the file is "devmgr-search-5000.lock" in
    // one of them.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && ::access(runtime, W_OK) == 0)
        return std::string(runtime) + "/" + name;
    return platform::UserFolder(platform::UserFolderKind::State) + "/" + name;
}

SearchLock::SearchLock(const platform::DiscoverySettings& settings, const Waiting& waiting) {
    std::vector<unsigned short> ports;
    // Duplicates collapse to one lock. For example, scan port 0 and HDS port 5000 give {5000}, and
    // two equal ports give a single entry.
    for (unsigned short port : {settings.scanLocalPort, settings.hdsLocalPort})
        if (port != 0 && std::find(ports.begin(), ports.end(), port) == ports.end()) ports.push_back(port);
    std::sort(ports.begin(), ports.end());  // one order for every process: no two wait on each other
    for (unsigned short port : ports) {
        const std::string path = LockPath(port);
        // O_CLOEXEC keeps started children from inheriting the descriptor, which would let them
        // keep the lock alive.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            // the search itself still works; only its guard is missing
            platform::WriteLog(kLogSource, __LINE__, "no search lock %s: %s", path.c_str(), std::strerror(errno));
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (waiting) waiting(port);
            // Blocks until the lock is free, retrying only when a signal interrupts the wait.
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
        m_files.push_back(fd);
    }
}

SearchLock::~SearchLock() {
    for (int fd : m_files) ::close(fd);  // closing releases the lock
}

}  // namespace discovery
