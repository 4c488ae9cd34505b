#pragma once
// The upgrade side of a simulated device: the version check answered from its
// own versions, the kernel-upgrade announcement, the flash-write polls, and
// every received package compared with the one the lab says is on its way.
// After a good upgrade the device reports the package's version.
#include <mutex>
#include <optional>
#include <string>

#include "devsim/CommandConfig.h"
#include "devsim/Journal.h"

namespace devsim {

class UpgradeSide {
public:
    UpgradeSide(const std::string& address, const UpgradeConfig& config, Journal& journal);

    // checkallversion, UpdateKernel, CheckKernelWriteStatus; nothing for other names.
    std::optional<Params> handle(const std::string& name, const Params& request);
    // A whole upload as received: "upload" (HTTP file), "image" (HTTP pieces) or
    // "tcp"; kernel tells a kernel image from an application package.
    void received(const std::string& via, bool kernel, const std::string& bytes);

    // The version a search shows now; empty: the record's own.
    std::string version() const;

private:
    std::string checkResult(const Params& request) const;
    void upgraded();  // callers hold m_mutex

    const std::string m_address;
    const UpgradeConfig m_config;
    Journal& m_journal;
    std::string m_package;         // the expected bytes, read from the lab's file
    std::string m_packageVersion;  // kernel_application of its name

    mutable std::mutex m_mutex;
    std::string m_version;
    bool m_kernelAnnounced = false;
    bool m_imageGood = false;  // a whole image equal to the package arrived since
    int m_polls = 0;
};

}  // namespace devsim
