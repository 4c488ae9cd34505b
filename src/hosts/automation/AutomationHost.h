#pragma once
// The automation port: drives the same dialog models the GUI shows from JSON
// lines, reporting what a user would see as events.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hosts/automation/LineChannel.h"
#include "media/StreamAddress.h"
#include "video/StreamPlayer.h"
#include "platform/ui/Dialog.h"

namespace hosts::automation {

class AutomationHost : public platform::ui::UiHost {
public:
    // The addresses of a camera channel's streams (media::StreamAddress); no sub-stream: grids play the main one.
    AutomationHost(int in, int out, std::string streamTemplate = media::StreamAddress::kDefaultTemplate,
                   std::string subStreamTemplate = {});

    int runModal(platform::ui::Dialog& dialog) override;
    platform::ui::MessageAnswer messageBox(const std::string& text, const std::string& caption,
                                           platform::ui::MessageButtons buttons) override;
    std::optional<std::string> fileDialog(platform::ui::FileDialogKind kind, const std::string& filter,
                                          const std::string& defaultName) override;
    void setClipboard(const std::string& text) override;
    void openUrl(const std::string& url) override;
    void runBusy(platform::ui::BusyMode mode, const std::function<void()>& work) override;
    // Adds a busy event "progress" (done, total) at a tick where the measure changed.
    void runBusy(platform::ui::BusyMode mode, const std::function<void()>& work,
                 const platform::ui::BusyProgressSource& progress) override;
    void post(std::function<void()> fn) override;
    std::unique_ptr<platform::ui::VideoPlayer> createPlayer(platform::ui::PlayerPanel& panel) override;

    bool quitRequested() const { return m_quit; }
    // The longest "wait" op accepted.
    void setMaxWait(std::chrono::milliseconds limit) { m_maxWait = limit; }

private:
    // One op on the dialog on top; the reply's fields, or an error text.
    nlohmann::json handleOp(const nlohmann::json& op);
    void runOp(const std::string& line);
    void refuseLongLine();
    // Runs a handler the way a host must: an escaping exception becomes one message box.
    void guarded(const std::function<void()>& fn);
    platform::ui::Control& operable(const nlohmann::json& op);
    void runPosted();
    void announceClose(platform::ui::Dialog& dialog);

    LineChannel m_channel;
    std::vector<platform::ui::Dialog*> m_stack;
    std::mutex m_answerMutex;
    std::deque<std::string> m_messageAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::mutex m_postMutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_postQueue;
    std::set<platform::ui::Dialog*> m_announcedClose;
    media::StreamTemplates m_streamTemplates;
    video::PanelStreams m_streams;
    bool m_quit = false;
    std::chrono::milliseconds m_maxWait{600000};
};

}  // namespace hosts::automation
