/*
 * Implements the UI host with Qt widgets. runModal pushes each dialog window onto m_windows, so
 * the top entry parents message boxes, file dialogs and busy windows. Every handler runs through
 * guarded, which turns an escaping exception into a message box, and the window is then synced to
 * its model. Calls from worker threads reach the GUI thread through m_posted: messageBox waits
 * there for the answer, runBusy posts the busy window's finish, and post runs a function and then
 * syncs the top window. Answers set for screenshots are used by the next message box or file
 * dialog only.
 */
#include "hosts/qt/QtHost.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <utility>
#include <thread>

#include "hosts/qt/BusyWindow.h"
#include "hosts/qt/DialogWindow.h"

namespace hosts::qt {

using namespace platform::ui;

QWidget* QtHost::parentWidget() const { return m_windows.empty() ? nullptr : m_windows.back(); }

int QtHost::runModal(Dialog& dialog) {
    // Clears any earlier end so a reopened dialog is not closed at once.
    dialog.resetEnd();
    DialogWindow window(*this, dialog, parentWidget());
    m_windows.push_back(&window);
    // Init runs before the window shows; a dialog that ends itself in Init is never executed.
    guarded([&] { dialog.dispatch(0, Event::Init); });
    window.sync();
    if (!dialog.ended()) {
        window.adjustSize();
        // a dialog unit is about a quarter of the average character width and an eighth of its height
        QSize resource(dialog.widthUnits() * window.fontMetrics().averageCharWidth() / 4,
                       dialog.heightUnits() * window.fontMetrics().height() / 8);
        window.resize(window.size().expandedTo(resource));
        // Restored after sizing, so a remembered size wins over the computed one.
        m_windowMemory.restore(window);
        window.exec();
        m_windowMemory.save(window);
    }
    m_windows.pop_back();
    // Handlers of the closed dialog may have changed the model below it, so that window is brought
    // back in line.
    if (DialogWindow* below = topWindow()) below->sync();
    // A window closed without its model ending counts as IDCANCEL.
    return dialog.ended() ? dialog.result() : IDCANCEL;
}

void QtHost::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        // The empty caption makes messageBox use the application's display name.
        messageBox(e.what(), "", MessageButtons::Ok);
    }
}

void QtHost::dispatch(DialogWindow& window, int id, Event event) {
    // presses, releases and drags come often and most have no handler: one
    // that nothing handles changed no model, so the window is not re-synced
    bool frequent = event == Event::MouseDown || event == Event::MouseUp || event == Event::SliderMoving;
    if (frequent && !window.model().hasHandler(id, event)) return;
    guarded([&] { window.model().dispatch(id, event); });
    window.sync();
}

void QtHost::dispatchKey(DialogWindow& window, Key key, int focusId) {
    guarded([&] { window.model().dispatchKey(key, focusId); });
    window.sync();
}

MessageAnswer QtHost::messageBox(const std::string& text, const std::string& caption, MessageButtons buttons) {
    // a worker's message (the upgrade's busy check) shows on the UI thread while the worker waits
    if (QThread::currentThread() != qApp->thread()) {
        MessageAnswer answer = MessageAnswer::Ok;
        // The worker sleeps in runAndWait until the GUI thread has stored the answer.
        m_posted->runAndWait([&] { answer = messageBox(text, caption, buttons); });
        return answer;
    }
    // Checked only on the GUI thread, after the hop, so a worker's box consumes the canned answer
    // as well.
    if (m_messageAnswer) return *std::exchange(m_messageAnswer, std::nullopt);
    QMessageBox box(parentWidget());
    box.setWindowTitle(QString::fromStdString(caption.empty() ? qApp->applicationDisplayName().toStdString() : caption));
    box.setTextFormat(Qt::PlainText);  // device texts reach message boxes
    box.setText(QString::fromStdString(text));
    switch (buttons) {
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        // Closing the box any other way counts as No for Yes/No and as Ok otherwise.
        default: return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

std::optional<std::string> QtHost::fileDialog(FileDialogKind kind, const std::string& filter,
                                              const std::string& defaultName) {
    if (m_fileAnswer) return std::exchange(m_fileAnswer, std::nullopt);
    QString qfilter = QtFileFilter(filter);
    QString path = kind == FileDialogKind::Save
                       ? QFileDialog::getSaveFileName(parentWidget(), {}, QString::fromStdString(defaultName), qfilter)
                       : QFileDialog::getOpenFileName(parentWidget(), {}, QString::fromStdString(defaultName), qfilter);
    // An empty path is the user's cancel.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::unique_ptr<platform::ui::VideoPlayer> QtHost::createPlayer(platform::ui::PlayerPanel& panel) {
    // The player shares m_streams with the host, which is how streamOf finds a panel's stream by
    // its address.
    return std::make_unique<video::StreamPlayer>(panel, m_streamTemplates, m_streams);
}

std::shared_ptr<const media::VideoStream> QtHost::streamOf(const platform::ui::PlayerPanel& panel) const {
    auto found = m_streams.find(&panel);
    return found == m_streams.end() ? nullptr : found->second;
}

void QtHost::setClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

void QtHost::openUrl(const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }

void QtHost::runBusy(BusyMode mode, const std::function<void()>& work) { runBusy(mode, work, {}); }

void QtHost::runBusy(BusyMode mode, const std::function<void()>& work, const platform::ui::BusyProgressSource& progress) {
    BusyWindow busy(mode, parentWidget(), progress);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // The exception is carried over and rethrown on the calling thread after the join.
            failure = std::current_exception();
        }
        // finish runs on the GUI thread and ends busy.exec below; only then does runBusy go on to
        // the join.
        m_posted->push([&busy] { busy.finish(); });
    });
    busy.exec();
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

void QtHost::post(std::function<void()> fn) {
    // fn's exceptions become a message box, and the top window is synced afterwards, as after a
    // user's action.
    m_posted->push([this, fn = std::move(fn)] {
        guarded(fn);
        if (DialogWindow* top = topWindow()) top->sync();
    });
}

}  // namespace hosts::qt
