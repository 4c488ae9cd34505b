#pragma once
// The worker of one device's row: connection, busy check, version check, then
// the package over TCP (port 60005) or HTTP, followed until the device
// reports the outcome. Every step is written into the row's status.
#include <string>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"
#include "command/TransferProgress.h"
#include "upgrade/UpgradeRun.h"
#include "upgrade/UpgradeTexts.h"

namespace upgrade {

class UpgradeWorker {
public:
    UpgradeWorker(UpgradeRun& run, int row);

    // Each returns whether the row reached its success text.
    bool runKernel();
    bool runApp();

private:
    // Connecting, busy check, version check; false when the worker ends there.
    bool commonStart(const texts::Text& connecting);
    bool packageReadable();
    // Port 80 with a known version below the threshold: no version check.
    bool oldDevice() const;
    // Announcement and packets; false, with the status, when either fails.
    bool sendOverTcp(const char* updateType);
    bool kernelOverTcp();
    bool kernelOverHttp();
    bool pollKernelWrite(command::CommandParams& params);
    bool appOverTcp();
    bool appOverHttp();

    void status(const texts::Text& text) { status(text.now()); }
    void status(const char* text);
    // Reports the share of the package sent; an upload's end clears it.
    command::TransferProgress progress();
    void uploadEnded();

    UpgradeRun& m_run;
    const int m_row;
    const UpgradeTarget& m_target;
    const Package& m_package;
    command::DeviceEndpoint m_endpoint;
    int m_percent = -1;
};

// The threads' entry points; they return 0.
int KernelUpgradeWorker(UpgradeRun& run, int row);
int AppUpgradeWorker(UpgradeRun& run, int row);

}  // namespace upgrade
