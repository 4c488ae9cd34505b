/*
 * Runs the version check. The package's hardware, kernel and application versions go to the device
 * in one checkallversion command, and the reply's checkresult decides the outcome. No answer, or a
 * thrown exception, writes the unreachable status. A refusing value writes its own text, and any
 * other reply lets the caller go on.
 */
#include "upgrade/CheckAllVersion.h"

#include <cerrno>

#include "command/CommandParams.h"
#include "command/HttpCommand.h"
#include "platform/Log.h"
#include "upgrade/UpgradeLog.h"
#include "upgrade/UpgradeTexts.h"

namespace upgrade {
namespace {

constexpr const char* kCheckCommand = "checkallversion";

// checkresult values that stop the upgrade, tested in this order; anything
// else, a missing checkresult included, lets it go on
constexpr texts::Refusal kRefusals[] = {
    {"3", texts::kHardwareMismatch},
    {"2", texts::kKernelMismatch},
    {"1", texts::kAppVersionLower},
};

}  // namespace

bool CheckAllVersion(command::DeviceEndpoint& endpoint, const StatusWriter& status, const PackageInfo& info,
                     PackageKind kind) {
    // checkqen is "0" for a kernel package and "1" for an application package.
    command::CommandParams request{{"checkqen", kind == PackageKind::Kernel ? "0" : "1"},
                                   {"hardver", info.hardware},
                                   {"kernelver", info.kernel},
                                   {"qenipcver", info.application}};
    command::CommandParams reply;
    bool answered = false;
    // An exception is logged with errno and leaves answered false, so it is reported the same way
    // as an unreachable device.
    try {
        answered = command::ExchangeCommand(endpoint, request, reply, kCheckCommand);
    } catch (const std::exception&) {
        platform::WriteLog(kLogSource, kLogLineCheckAllVersion, "checkallversion Unknow Exception occur!::%d", errno);
    }
    if (!answered) {
        status(texts::kCheckUnreachable.now());
        return false;
    }
    // The first matching entry wins: "3" is hardware, "2" is kernel and "1" is application.
    const texts::Text* refusal = texts::RefusalFor(kRefusals, reply["checkresult"]);
    if (refusal) status(refusal->now());
    return !refusal;
}

}  // namespace upgrade
