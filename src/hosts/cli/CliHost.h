#pragma once
// The command line's host: message boxes go to standard error as
// "msgbox: TEXT"; the busy dialog becomes a progress line when standard error
// is a terminal.
#include <cstdio>

#include "platform/ui/UiHost.h"

namespace hosts::cli {

class CliHost : public platform::ui::UiHost {
public:
    explicit CliHost(std::FILE* err = stderr);

    void messageBox(const std::string& text, const std::string& caption) override;
    void runBusy(platform::ui::BusyMode mode, const std::function<void()>& work) override;

private:
    std::FILE* m_err;
    bool m_showProgress;
};

}  // namespace hosts::cli
