#include "platform/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/Text.h"

namespace platform {
namespace {

std::atomic<int> g_logFd{-1};

}  // namespace

bool OpenLog(const std::string& path, std::string* reason) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return false;
    }
    int old = g_logFd.exchange(fd);
    if (old >= 0) ::close(old);
    return true;
}

void WriteLog(const char* source, int line, const char* format, ...) {
    int fd = g_logFd.load();
    if (fd < 0) return;

    // Formatted in full, then cut at a character boundary, so a cut never
    // leaves half a UTF-8 character in the file.
    char message[kLogMessageMax * 2 + 8];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);

    // O_APPEND plus a single write() keeps concurrent entries whole; an entry
    // is on disk (in the page cache) once write returns, so a killed process
    // loses nothing already logged.
    // an entry read weeks later, or beside another tool's, says when it happened
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    std::string entry = stamp;
    entry += "FILE :";
    entry += source;
    entry += " , LINE :";
    entry += std::to_string(line);
    entry += " , Log:";
    entry += cutUtf8(message, kLogMessageMax);
    entry += " ||end\r\n";
    [[maybe_unused]] ssize_t ignored = ::write(fd, entry.data(), entry.size());
}

}  // namespace platform
