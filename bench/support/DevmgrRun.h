#pragma once
// devmgr as a child of a benchmark: timed, with its peak RSS, its output
// dropped, under the open-file limit a stock Debian session starts with.
#include <string>
#include <vector>

namespace benchsupport {

struct DevmgrRun {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of devmgr
    double peakRssMiB = 0;
    int exitCode = -1;
};

// The soft limit of open files a login session on Debian starts with.
inline constexpr unsigned long kStockOpenFiles = 1024;

// devmgr ARGS...; throws when it cannot start. The child's peak RSS as wait4
// reports it includes this process's own peak (the spawn runs on its memory
// until the exec), so a benchmark that reports it holds no large buffer.
DevmgrRun RunDevmgr(const std::vector<std::string>& args);

}  // namespace benchsupport
