/*
 * Implements the UI host for the command line. Dialogs are refused, while message boxes, clipboard
 * text and links are printed to the error stream. Progress is drawn as one rewritten terminal
 * line. runBusy pairs the caller's work with a drawing thread that stops through a shared
 * app::BusySignal. Both progress paths draw only when the constructor found the stream to be a
 * terminal.
 */
#include "hosts/cli/CliHost.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "app/BusySignal.h"
#include "app/ProgressDlg.h"
#include "platform/Timing.h"

namespace hosts::cli {
namespace {

// \r returns to the line start, then width cells are drawn with the first filled of them as '#'.
// With filled 12 and width 30 that is 12 '#' then 18 '.'.
void drawLine(std::FILE* err, const std::string& text, int filled, int width) {
    std::string bar(static_cast<std::size_t>(width), '.');
    for (int i = 0; i < filled && i < width; ++i) bar[static_cast<std::size_t>(i)] = '#';
    std::fprintf(err, "\r%s [%s]", text.c_str(), bar.c_str());
    std::fflush(err);
}

void drawProgress(std::FILE* err, const app::ProgressDlg& dlg) { drawLine(err, dlg.text(), dlg.position(), dlg.range()); }

void clearLine(std::FILE* err) {
    // After \r, \033[K erases to the line end, so the next output starts on a blank line.
    std::fprintf(err, "\r\033[K");
    std::fflush(err);
}

constexpr int kTransferBarWidth = 30;

}  // namespace

CliHost::CliHost(std::FILE* err) : m_err(err), m_showProgress(::isatty(::fileno(err)) == 1) {}

int CliHost::runModal(platform::ui::Dialog&) {
    throw std::logic_error("dialogs need the main window or --automation");
}

// Questions take their positive answer: a script asked for the operation.
platform::ui::MessageAnswer CliHost::messageBox(const std::string& text, const std::string&,
                                                platform::ui::MessageButtons buttons) {
    std::fprintf(m_err, "msgbox: %s\n", text.c_str());
    std::fflush(m_err);
    return buttons == platform::ui::MessageButtons::YesNo ? platform::ui::MessageAnswer::Yes
                                                          : platform::ui::MessageAnswer::Ok;
}

std::optional<std::string> CliHost::fileDialog(platform::ui::FileDialogKind, const std::string&, const std::string&) {
    return std::nullopt;
}

void CliHost::setClipboard(const std::string& text) { std::fprintf(m_err, "clipboard: %s\n", text.c_str()); }

void CliHost::openUrl(const std::string& url) { std::fprintf(m_err, "url: %s\n", url.c_str()); }

// The command line has no UI thread of its own: posted work runs at once, one at a time.
void CliHost::post(std::function<void()> fn) {
    std::lock_guard lock(m_postMutex);
    fn();
}

void CliHost::showTransfer(const std::string& text, std::uint64_t done, std::uint64_t total) {
    if (!m_showProgress || total == 0) return;
    // Total 0 returned above, so there is no division by zero. Done 512 of 2048 gives 512*30/2048
    // = 7 cells and 25%.
    int filled = static_cast<int>(done * kTransferBarWidth / total);
    drawLine(m_err, text + " " + std::to_string(done * 100 / total) + "%", filled, kTransferBarWidth);
}

void CliHost::endTransfer() {
    if (m_showProgress) clearLine(m_err);
}

void CliHost::runBusy(platform::ui::BusyMode mode, const std::function<void()>& work) { runBusy(mode, work, {}); }

void CliHost::runBusy(platform::ui::BusyMode mode, const std::function<void()>& work,
                      const platform::ui::BusyProgressSource& progress) {
    // Without a terminal there is no line to draw, so the work runs on the calling thread alone.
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
            std::size_t before = dlg.text().size();
            dlg.tick(progress ? progress() : platform::ui::BusyProgress{});
            if (dlg.text().size() < before) clearLine(m_err);  // a shorter text leaves no tail of the longer one
            drawProgress(m_err, dlg);
        }
        clearLine(m_err);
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
