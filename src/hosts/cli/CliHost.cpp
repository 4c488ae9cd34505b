#include "hosts/cli/CliHost.h"

#include <unistd.h>

#include <string>
#include <thread>

#include "app/BusySignal.h"
#include "app/ProgressDlg.h"
#include "platform/Timing.h"

namespace hosts::cli {
namespace {

void drawProgress(std::FILE* err, const app::ProgressDlg& dlg) {
    std::string bar(static_cast<std::size_t>(dlg.range()), '.');
    for (int i = 0; i < dlg.position(); ++i) bar[static_cast<std::size_t>(i)] = '#';
    std::fprintf(err, "\r%s [%s]", dlg.text().c_str(), bar.c_str());
    std::fflush(err);
}

}  // namespace

CliHost::CliHost(std::FILE* err) : m_err(err), m_showProgress(::isatty(::fileno(err)) == 1) {}

void CliHost::messageBox(const std::string& text, const std::string&) {
    std::fprintf(m_err, "msgbox: %s\n", text.c_str());
    std::fflush(m_err);
}

void CliHost::runBusy(platform::ui::BusyMode mode, const std::function<void()>& work) {
    if (!m_showProgress) {
        work();
        return;
    }
    app::BusySignal signal;
    std::thread dialog([&] {
        app::ProgressDlg dlg(0, mode);
        if (signal.dialogUp()) return;
        drawProgress(m_err, dlg);
        while (!signal.waitForEnd(platform::timing().busyTick)) {
            dlg.tick();
            drawProgress(m_err, dlg);
        }
        std::fprintf(m_err, "\r\033[K");
        std::fflush(m_err);
    });
    try {
        work();
    } catch (...) {
        signal.requestEnd();
        dialog.join();
        throw;
    }
    signal.requestEnd();
    dialog.join();
}

}  // namespace hosts::cli
