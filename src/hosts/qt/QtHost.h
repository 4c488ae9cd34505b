#pragma once
// The product's face: dialog models rendered as Qt Widgets windows.
#include <memory>
#include <vector>

#include "hosts/qt/MainThreadQueue.h"
#include "hosts/qt/WindowMemory.h"
#include "media/StreamAddress.h"
#include "platform/ui/Dialog.h"
#include "video/StreamPlayer.h"

class QWidget;

namespace hosts::qt {

class DialogWindow;

class QtHost : public platform::ui::UiHost {
public:
    // The addresses of a camera channel's streams (media::StreamAddress); no sub-stream: grids play the main one.
    // Made on the GUI thread, after the QApplication.
    explicit QtHost(std::string streamTemplate = media::StreamAddress::kDefaultTemplate, std::string subStreamTemplate = {})
        : m_streamTemplates{std::move(streamTemplate), std::move(subStreamTemplate)},
          m_posted(std::make_unique<MainThreadQueue>()) {}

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
    std::unique_ptr<platform::ui::VideoPlayer> createPlayer(platform::ui::PlayerPanel& panel) override;

    // The stream the panel's player plays; null while it is stopped.
    std::shared_ptr<const media::VideoStream> streamOf(const platform::ui::PlayerPanel& panel) const;

    // Runs the handler of a user's action, shows an escaping exception as one
    // message box, then brings the window in line with its model.
    void dispatch(DialogWindow& window, int id, platform::ui::Event event);
    void dispatchKey(DialogWindow& window, platform::ui::Key key, int focusId);

    // Windows with lists keep their size and column widths in this settings file.
    void rememberWindowsIn(std::string settingsPath) { m_windowMemory = WindowMemory(std::move(settingsPath)); }

    // The next file dialog answers path without showing, for screenshots.
    void answerNextFileDialog(std::string path) { m_fileAnswer = std::move(path); }
    // The next message box answers this without showing, for screenshots.
    void answerNextMessageBox(platform::ui::MessageAnswer answer) { m_messageAnswer = answer; }

    // The window on top, for tests and screenshots.
    DialogWindow* topWindow() const { return m_windows.empty() ? nullptr : m_windows.back(); }

private:
    void guarded(const std::function<void()>& fn);
    QWidget* parentWidget() const;

    media::StreamTemplates m_streamTemplates;
    WindowMemory m_windowMemory;
    video::PanelStreams m_streams;
    std::vector<DialogWindow*> m_windows;
    std::optional<std::string> m_fileAnswer;
    std::optional<platform::ui::MessageAnswer> m_messageAnswer;
    std::unique_ptr<MainThreadQueue> m_posted;
};

}  // namespace hosts::qt
