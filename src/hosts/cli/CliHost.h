#pragma once
// The command line's host: message boxes go to standard error as
// "msgbox: TEXT"; the busy dialog becomes a progress line when standard error
// is a terminal.
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "platform/ui/UiHost.h"

namespace hosts::cli {

class CliHost : public platform::ui::UiHost {
public:
    explicit CliHost(std::FILE* err = stderr);

    int runModal(platform::ui::Dialog& dialog) override;
    platform::ui::MessageAnswer messageBox(const std::string& text, const std::string& caption,
                                           platform::ui::MessageButtons buttons) override;
    std::optional<std::string> fileDialog(platform::ui::FileDialogKind kind, const std::string& filter,
                                          const std::string& defaultName) override;
    void setClipboard(const std::string& text) override;
    void openUrl(const std::string& url) override;
    void runBusy(platform::ui::BusyMode mode, const std::function<void()>& work) override;
    void runBusy(platform::ui::BusyMode mode, const std::function<void()>& work,
                 const platform::ui::BusyProgressSource& progress) override;
    void post(std::function<void()> fn) override;

    // A transfer's progress line, drawn like the busy line of the search when
    // standard error is a terminal; endTransfer clears it.
    void showTransfer(const std::string& text, std::uint64_t done, std::uint64_t total);
    void endTransfer();

private:
    std::FILE* m_err;
    bool m_showProgress;
    std::mutex m_postMutex;
};

}  // namespace hosts::cli
