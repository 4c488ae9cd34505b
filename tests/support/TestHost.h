/*
 * Stands in for the UI host in dialog-model tests. Every call a dialog makes to it is recorded in
 * a public field. Message boxes and file dialogs take their answers from queues that the test
 * fills beforehand. A modal run only dispatches Init, so it returns the dialog's result only when
 * the dialog ends itself during initialisation, and IDCANCEL otherwise. Busy work and posted
 * functions run at once on the calling thread.
 */
#pragma once
// An in-process host for unit tests of dialog models: message boxes recorded
// and answered from a script, modal runs only initialise, busy work runs inline.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace testsupport {

class TestHost : public platform::ui::UiHost {
public:
    struct Message {
        std::string text;
        std::string caption;
    };

    std::vector<Message> messages;
    std::deque<platform::ui::MessageAnswer> answers;  // unqueued: OK / Yes
    std::deque<std::optional<std::string>> files;      // unqueued: cancel
    std::vector<std::string> clipboard, urls;
    std::vector<std::string> openedDialogs;            // class names, in order
    std::vector<platform::ui::BusyMode> busy;

    int runModal(platform::ui::Dialog& dialog) override {
        openedDialogs.push_back(dialog.className());
        dialog.resetEnd();
        dialog.dispatch(0, platform::ui::Event::Init);
        // A dialog that stays open after Init counts as cancelled, which lets a test see whether
        // initialisation alone closed it.
        return dialog.ended() ? dialog.result() : platform::ui::IDCANCEL;
    }
    platform::ui::MessageAnswer messageBox(const std::string& text, const std::string& caption,
                                           platform::ui::MessageButtons buttons) override {
        messages.push_back({text, caption});
        // Queued answers are used in order, one per box. Once the queue is empty, a YesNo box gets
        // Yes and any other kind gets Ok.
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == platform::ui::MessageButtons::YesNo ? platform::ui::MessageAnswer::Yes
                                                              : platform::ui::MessageAnswer::Ok;
    }
    std::optional<std::string> fileDialog(platform::ui::FileDialogKind, const std::string&, const std::string&) override {
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    void setClipboard(const std::string& text) override { clipboard.push_back(text); }
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void runBusy(platform::ui::BusyMode mode, const std::function<void()>& work) override {
        busy.push_back(mode);
        work();
    }
    // Running fn inline makes a posted update visible before post returns, with no event loop
    // needed.
    void post(std::function<void()> fn) override { fn(); }
};

}  // namespace testsupport
