#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/PartialFiles.h"

namespace platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr int kSymlinkHopsMax = 40;  // the kernel's own limit (ELOOP)

std::string randomSuffix(std::mt19937& random) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix = ".part-";
    for (int i = 0; i < 8; ++i) suffix += kDigits[random() % (sizeof kDigits - 1)];
    return suffix;
}

// The path a chain of symlinks ends at (a missing end included: the file is
// made there); false with errno on a loop or a failure to read a link.
bool finalTarget(std::string& path, struct stat& st) {
    for (int hop = 0; hop <= kSymlinkHopsMax; ++hop) {
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            st = {};
            return true;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= target.size()) {  // the link changed while read
            errno = ENAMETOOLONG;
            return false;
        }
        target.resize(static_cast<std::size_t>(n));
        std::size_t slash = path.rfind('/');
        path = target.starts_with('/') || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    errno = ELOOP;
    return false;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path, OutputPath kind) : m_path(std::move(path)) {
    if (kind == OutputPath::UserChosen) {
        struct stat st {};
        if (!finalTarget(m_path, st)) {
            fail();
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            fail();
            return;
        }
        // Nothing to replace: what is written goes to the reader or the device.
        if (st.st_mode != 0 && !S_ISREG(st.st_mode)) {
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (m_fd < 0) fail();
            return;
        }
    }
    // Not mkstemp: it makes the file private, and the kernel applies the
    // umask only to a mode given at creation.
    thread_local std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = m_path + randomSuffix(random);
        m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_tempPath = std::move(candidate);
            PartialFiles::Add(m_tempPath);
            return;
        }
        if (errno != EEXIST) break;
    }
    fail();
}

ReplacingFile::~ReplacingFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        PartialFiles::Forget(m_tempPath);
    }
}

bool ReplacingFile::fail() {
    if (m_error == 0) m_error = errno;
    m_failed = true;
    return false;
}

std::string ReplacingFile::reason() const { return std::strerror(m_error); }

bool ReplacingFile::write(const void* data, std::size_t size) {
    if (m_fd < 0 || m_failed) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return fail();
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReplacingFile::commit() {
    if (m_fd < 0 || m_failed) return false;
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) return fail();
    if (!m_tempPath.empty() && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return fail();
    if (!m_tempPath.empty()) PartialFiles::Forget(m_tempPath);
    m_committed = true;
    return true;
}

}  // namespace platform
