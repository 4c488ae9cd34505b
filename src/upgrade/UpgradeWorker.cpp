/*
 * Holds the per-device upgrade steps that each worker thread runs. runGuarded wraps either path:
 * it silences message boxes, builds an UpgradeWorker, and turns any exception into the package
 * kind's upload-failed status. It also always posts the row's end and calls workerEnded. Both
 * paths share commonStart, then choose TCP or HTTP by the target's port. The kernel paths wait or
 * poll through UpgradeRun::wait, so destroying the run cuts them short, and every status reaches
 * the board only through the run's post.
 */
#include "upgrade/UpgradeWorker.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "app/TargetDevice.h"
#include "command/CommandParams.h"
#include "command/HttpCommand.h"
#include "command/HttpUpload.h"
#include "command/TcpUpload.h"
#include "platform/Log.h"
#include "platform/ui/QuietMessages.h"
#include "upgrade/CheckAllVersion.h"
#include "upgrade/UpgradeLog.h"

namespace upgrade {
namespace {

// The update types of the TCP announcement.
constexpr const char* kUpdateTypeKernel = "0";
// These are the update types passed to TcpUploadAnnounce.
constexpr const char* kUpdateTypeApp = "1";

constexpr const char* kUpdateKernelCommand = "UpdateKernel";
constexpr const char* kPollCommand = "CheckKernelWriteStatus";
constexpr const char* kWritten = "yes";
// This gives one poll after the first wait plus 300 more. There is a kernelWritePoll wait between
// polls but none after the last, so 300 such waits in all.
constexpr int kKernelPolls = 301;

// The refusals of UpdateKernel; each ends the worker before any byte of the image goes out.
constexpr texts::Refusal kUpdateRefusals[] = {
    {"InfErr", texts::kKernelMessageWrong},
    {"VerOld", texts::kKernelTooOld},
    {"ClnErr", texts::kDeviceMemoryLow},
};

// Path is a pointer to an UpgradeWorker member function returning whether the row succeeded.
template <typename Path>
int runGuarded(UpgradeRun& run, int row, Path path) {
    // what the transports would show in a box goes to the log: the row is the report
    platform::ui::QuietMessages quiet;
    bool succeeded = false;
    try {
        // The worker is built inside the try because target() uses at(), which throws on a bad
        // row.
        UpgradeWorker worker(run, row);
        succeeded = (worker.*path)();
    } catch (const std::exception& e) {
        // nothing a device or a file does may end the program; the row says it failed
        platform::WriteLog(kLogSource, __LINE__, "upgrade worker Unknow Exception occur!::%d %s", errno, e.what());
        const texts::Text& failed =
            run.package().kind == PackageKind::Kernel ? texts::kKernelUploadFailed : texts::kAppUploadFailed;
        run.postStatus(row, failed.now());
    }
    // This is reached after an exception too, so every thread takes its count away. std::thread
    // discards the 0 returned.
    run.postEnded(row, succeeded);
    run.workerEnded();
    return 0;
}

}  // namespace

// These are the thread entry points that UpgradeRun::start chooses between by package kind.
int KernelUpgradeWorker(UpgradeRun& run, int row) { return runGuarded(run, row, &UpgradeWorker::runKernel); }
int AppUpgradeWorker(UpgradeRun& run, int row) { return runGuarded(run, row, &UpgradeWorker::runApp); }

// m_target and m_package refer to the run's const members, which stay valid because the run joins
// this thread before it dies.
UpgradeWorker::UpgradeWorker(UpgradeRun& run, int row)
    : m_run(run), m_row(row), m_target(run.target(row)), m_package(run.package()) {}

void UpgradeWorker::status(const char* text) { m_run.postStatus(m_row, text); }

command::TransferProgress UpgradeWorker::progress() {
    return [this](std::uint64_t done, std::uint64_t total) {
        // A total of 0 counts as 100 rather than dividing by zero. 512 of 2048 gives 25, and a
        // percent equal to the last one is not posted again.
        int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        if (percent == m_percent) return;
        m_percent = percent;
        m_run.postProgress(m_row, percent);
    };
}

void UpgradeWorker::uploadEnded() {
    // The reset makes the next upload's first percent differ from m_percent, so it is always
    // posted.
    m_percent = -1;
    m_run.postProgress(m_row, -1);
}

bool UpgradeWorker::commonStart(const texts::Text& connecting) {
    status(connecting);
    // A device already being upgraded ends this row with the busy status, before the endpoint is
    // set to the target.
    if (app::IsDeviceUpgrading(m_endpoint, m_target.ip, m_target.port, m_run.host())) {
        status(texts::kDeviceBusy);
        return false;
    }
    m_endpoint.set(m_target.ip, m_target.port);
    // Old devices go straight on without the version check.
    if (!oldDevice() &&
        !CheckAllVersion(m_endpoint, [this](const char* text) { status(text); }, m_package.info, m_package.kind))
        return false;
    // The stop test comes last, so a run being destroyed during the checks sends nothing.
    return packageReadable() && !m_run.stopping();
}

bool UpgradeWorker::oldDevice() const {
    // An unknown version never counts as old, so the version check always runs for it.
    return m_target.versionKnown && IsOldDevice(m_target.port, m_target.version);
}

// A package that vanished or cannot be read since it was chosen: said before
// the device is told that anything is coming.
bool UpgradeWorker::packageReadable() {
    std::error_code ec;
    // file_size runs only for a regular file, and the ifstream test confirms the file can be
    // opened for reading.
    bool readable = std::filesystem::is_regular_file(m_package.path, ec) &&
                    std::filesystem::file_size(m_package.path, ec) > 0 && !ec &&
                    std::ifstream(m_package.path, std::ios::binary).good();
    if (!readable) status(texts::kPackageUnreadable);
    return readable;
}

bool UpgradeWorker::runKernel() {
    if (!commonStart(texts::kConnectingKernel)) return false;
    // Only a target on the TCP protocol port takes the TCP path; any other port takes HTTP.
    return m_target.port == command::kTcpProtocolPort ? kernelOverTcp() : kernelOverHttp();
}

bool UpgradeWorker::runApp() {
    if (!commonStart(texts::kConnectingApp)) return false;
    return m_target.port == command::kTcpProtocolPort ? appOverTcp() : appOverHttp();
}

bool UpgradeWorker::sendOverTcp(const char* updateType) {
    // Data goes out only after the announcement returns kUploadOk. A failing code from either step
    // is shown through UploadResultText.
    int code = command::TcpUploadAnnounce(m_endpoint.tcp, m_package.path, updateType);
    if (code == command::kUploadOk) {
        status(texts::kTcpUploading);
        code = command::TcpUploadData(m_endpoint.tcp, m_package.path, progress());
        // The bar is cleared whatever the data transfer returned.
        uploadEnded();
    }
    if (code == command::kUploadOk) return true;
    status(command::UploadResultText(code));
    return false;
}

bool UpgradeWorker::kernelOverTcp() {
    if (!sendOverTcp(kUpdateTypeKernel)) return false;
    status(texts::kWritingKernel);
    // A false wait means the run is stopping, so the row ends without its success text.
    if (!m_run.wait(platform::timing().kernelRebootWait)) return false;
    status(texts::kKernelAwaitingReboot);
    return true;
}

bool UpgradeWorker::kernelOverHttp() {
    std::error_code ec;
    // kernelSize is sent as "0" when the size cannot be read.
    auto size = std::filesystem::file_size(m_package.path, ec);
    command::CommandParams params{{"kernelFlag", MakeKernelFlag(m_package.info.application)},
                                  {"kernelSize", ec ? std::string("0") : std::to_string(size)}};
    // Only old devices also get the package's kernel version.
    if (oldDevice()) params["kernelVer"] = m_package.info.kernel;
    command::CommandParams reply;
    bool answered = false;
    try {
        answered = command::ExchangeCommand(m_endpoint, params, reply, kUpdateKernelCommand);
    } catch (const std::exception&) {
        platform::WriteLog(kLogSource, kLogLineUpdateKernel, "UpdateKernel Unknow Exception occur!::%d", errno);
    }
    if (!answered) {
        status(texts::kKernelUnreachable);
        return false;
    }
    // A missing or unlisted result goes on to the upload.
    if (const texts::Text* refusal = texts::RefusalFor(kUpdateRefusals, reply["result"])) {
        status(*refusal);
        return false;
    }

    status(texts::kHttpUploading);
    bool uploaded = command::UploadImageHttp(m_endpoint, m_package.path, m_package.name, progress());
    uploadEnded();
    if (!uploaded) {
        status(texts::kKernelUploadFailed);
        return false;
    }
    status(texts::kWritingKernel);
    // Port-80 devices are polled for the write; others get a fixed wait.
    if (m_target.port == kOldDevicePort) return pollKernelWrite(params);
    if (!m_run.wait(platform::timing().kernelRebootWait)) return false;
    status(texts::kKernelAwaitingReboot);
    return true;
}

// The poll carries UpdateKernel's parameters again; each poll is judged by
// its own reply alone, never by a result an earlier answer left.
bool UpgradeWorker::pollKernelWrite(command::CommandParams& params) {
    const platform::Timing& t = platform::timing();
    // The first poll comes only after kernelWriteFirstPoll has passed.
    if (!m_run.wait(t.kernelWriteFirstPoll)) return false;
    for (int poll = 1; poll <= kKernelPolls; ++poll) {
        try {
            command::CommandParams reply;
            // A failed exchange and a result other than "yes" both fall through to the next poll.
            if (command::ExchangeCommand(m_endpoint, params, reply, kPollCommand) && reply["result"] == kWritten) {
                status(texts::kKernelWritten);
                return true;
            }
        } catch (const std::exception&) {
            platform::WriteLog(kLogSource, kLogLinePoll, "CheckKernelWriteStatus Unknow Exception occur!::%d", errno);
        }
        // The last poll has no wait after it, so the flash status follows at once.
        if (poll < kKernelPolls && !m_run.wait(t.kernelWritePoll)) return false;
    }
    // All polls have run without a "yes".
    status(texts::kFlashProblem);
    return false;
}

bool UpgradeWorker::appOverTcp() {
    if (!sendOverTcp(kUpdateTypeApp)) return false;
    status(texts::kAppTcpUploaded);
    return true;
}

bool UpgradeWorker::appOverHttp() {
    // On HTTP the application is uploaded at once, with no announcement or reboot wait before the
    // status.
    bool uploaded = command::UploadFileHttp(m_endpoint, m_package.path, m_package.name, progress());
    uploadEnded();
    status(uploaded ? texts::kAppHttpUploaded : texts::kAppUploadFailed);
    return uploaded;
}

}  // namespace upgrade
