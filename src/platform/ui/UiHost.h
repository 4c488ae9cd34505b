#pragma once
// What a host (the Qt GUI, the automation port, the command line) offers the
// toolkit-neutral dialogs above it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

class Dialog;
class VideoPlayer;
struct PlayerPanel;

// The busy dialog's modes; the values are the dialog's own mode numbers.
enum class BusyMode { Search = 0, SetDefault = 4, Import = 5 };

// How far work that knows its size has come; a total of 0 has no measure.
struct BusyProgress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};
// Asked by the busy dialog at every tick, on a thread other than the work's.
using BusyProgressSource = std::function<BusyProgress()>;

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };
enum class FileDialogKind { Open, Save };

class UiHost {
public:
    virtual ~UiHost() = default;

    // Runs the dialog modally (nested in any running one); returns the value
    // the dialog ended with.
    virtual int runModal(Dialog& dialog) = 0;

    virtual MessageAnswer messageBox(const std::string& text, const std::string& caption,
                                     MessageButtons buttons = MessageButtons::Ok) = 0;

    // filter in the "Name (*.ext)|*.ext|...||" form; the chosen full path, or
    // nothing when the user cancels.
    virtual std::optional<std::string> fileDialog(FileDialogKind kind, const std::string& filter,
                                                  const std::string& defaultName = {}) = 0;

    virtual void setClipboard(const std::string& text) = 0;
    virtual void openUrl(const std::string& url) = 0;

    // Shows the busy dialog of the mode while work runs off the UI thread, and
    // closes it when work returns; rethrows what work throws. Work never
    // touches a dialog model.
    virtual void runBusy(BusyMode mode, const std::function<void()>& work) = 0;
    // The same, the dialog showing how far the work has come where progress
    // gives a measure; a host without a bar of its own steps as above.
    virtual void runBusy(BusyMode mode, const std::function<void()>& work, const BusyProgressSource& progress) {
        (void)progress;
        runBusy(mode, work);
    }

    // Runs fn on the UI thread; the only way a worker reaches a dialog model.
    virtual void post(std::function<void()> fn) = 0;

    // A video player drawing in the panel. The default plays nothing and
    // records every call into the panel's model.
    virtual std::unique_ptr<VideoPlayer> createPlayer(PlayerPanel& panel);
};

}  // namespace platform::ui
