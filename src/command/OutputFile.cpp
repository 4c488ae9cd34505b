/*
 * Writes a received file under its path plus a ".part-" suffix and renames it over the target only
 * in commit. The destructor deletes whatever was not committed.
 */
#include "command/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace command {

OutputFile::OutputFile(std::string path) : m_path(std::move(path)) {
    std::vector<char> pattern(m_path.begin(), m_path.end());
    for (char c : std::string_view(".part-XXXXXX")) pattern.push_back(c);
    pattern.push_back('\0');
    // mkostemp replaces the X's in pattern, so the name is taken only after it succeeds. On
    // failure m_tempPath stays empty and nothing is unlinked later.
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) return;
    m_tempPath = pattern.data();
    ::fchmod(m_fd, 0644);  // mkostemp makes it private; the result is an ordinary file
}

OutputFile::~OutputFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

bool OutputFile::write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool OutputFile::commit() {
    if (m_fd < 0) return false;
    int fd = m_fd;
    // Cleared first so neither a second commit nor the destructor closes the descriptor again. A
    // failed rename leaves m_committed false, so the temporary file is removed.
    m_fd = -1;
    if (::close(fd) != 0) return false;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return false;
    m_committed = true;
    return true;
}

}  // namespace command
