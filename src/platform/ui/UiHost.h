#pragma once
// What a host (the Qt GUI, the automation port, the command line) offers the
// toolkit-neutral code above it.
#include <functional>
#include <string>

namespace platform::ui {

// The busy dialog's modes; the values are the dialog's own mode numbers.
enum class BusyMode { Search = 0, SetDefault = 4, Import = 5 };

class UiHost {
public:
    virtual ~UiHost() = default;

    virtual void messageBox(const std::string& text, const std::string& caption) = 0;

    // Shows the busy dialog of the mode while work runs, and closes it when work
    // returns. Work never touches a dialog model.
    virtual void runBusy(BusyMode mode, const std::function<void()>& work) = 0;
};

}  // namespace platform::ui
