#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/PartialFiles.h"

namespace platform {
namespace {

constexpr int kNameAttempts = 100;

std::string randomSuffix(std::mt19937& random) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix = ".part-";
    for (int i = 0; i < 8; ++i) suffix += kDigits[random() % (sizeof kDigits - 1)];
    return suffix;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string path) : m_path(std::move(path)) {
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
        if (errno != EEXIST) return;
    }
}

ReplacingFile::~ReplacingFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        PartialFiles::Forget(m_tempPath);
    }
}

bool ReplacingFile::write(const void* data, std::size_t size) {
    if (m_fd < 0 || m_failed) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            m_failed = true;
            return false;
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
    if (::close(fd) != 0) return false;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return false;
    PartialFiles::Forget(m_tempPath);
    m_committed = true;
    return true;
}

}  // namespace platform
