/*
 * Picks an address in 127.61.x.y that no other process uses. It tries one lock file per address in
 * a shared folder and keeps the first one it can flock exclusively.
 */
#include "support/LoopbackLease.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {
namespace {

constexpr int kAddresses = 250 * 250;
constexpr const char* kLockDir = "/tmp/devmgr-loopback";

// i runs 0 to 62499: the third byte is i / 250 and the fourth 1 + i % 250, so i = 251 gives
// 127.61.1.2.
std::string addressAt(int i) { return "127.61." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250); }

}  // namespace

std::string LeaseLoopbackAddress() {
    ::mkdir(kLockDir, 0777);
    // Seeding the probe with the pid makes parallel tests start at different addresses rather than
    // all contending for the first.
    int start = static_cast<int>(::getpid()) * 37 % kAddresses;
    for (int k = 0; k < kAddresses; ++k) {
        std::string address = addressAt((start + k) % kAddresses);
        std::string lock = std::string(kLockDir) + "/" + address;
        int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return address;  // fd stays open: the lease
        ::close(fd);
    }
    throw std::runtime_error("no free loopback address");
}

}  // namespace testsupport
