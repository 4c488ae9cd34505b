#include "hosts/qt/QtMain.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/CVantrelDlg.h"
#include "app/Startup.h"
#include "discovery/DeviceRow.h"
#include "features/RegisterFeatures.h"
#include "hosts/qt/DialogWindow.h"
#include "hosts/qt/QtHost.h"
#include "platform/SettingsFile.h"
#include "platform/ui/EnglishTexts.h"
#include "platform/ui/MessageHook.h"

namespace hosts::qt {
namespace {

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

int RunGui(const platform::CommonOptions& options, int& argc, char** argv, const ScreenshotRequest& screenshot) {
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "devmgr: no display to show the main window on (DISPLAY is not set); "
                     "use a command (devmgr --help) or --automation\n");
        return 1;
    }
    QApplication application(argc, argv);
    application.setApplicationDisplayName(QString::fromStdString(platform::ui::WindowText("设备管理工具")));
    // the menu entry's name and icon belong to this window (Wayland app id, taskbars)
    application.setDesktopFileName("devmgr");
    application.setWindowIcon(QIcon::fromTheme("devmgr"));
    auto templates = media::StreamAddress::chooseTemplates(options.streamUrl, options.subStreamUrl);
    QtHost host(std::move(templates.main), std::move(templates.sub));
    // a picture shows the window as it first opens, and changes nothing the user keeps
    if (screenshot.path.empty()) host.rememberWindowsIn(platform::UserSettingsPath());
    if (!app::OpenLogAtStartup(options, host)) return 1;
    // the transports' texts become message boxes, always on the GUI thread
    platform::ui::SetMessageHook([&host](const std::string& text) {
        host.messageBox(text, "", platform::ui::MessageButtons::Ok);
    });
    app::CVantrelDlg mainWindow(host, options.discovery, platform::UserSettingsPath());
    features::RegisterFeatures(mainWindow);
    if (!screenshot.path.empty()) {
        // grabs the window on top, then closes it
        auto shoot = [&host, &screenshot] {
            DialogWindow* top = host.topWindow();
            bool saved = top->grab().save(QString::fromStdString(screenshot.path), "PNG");
            if (!saved) std::fprintf(stderr, "devmgr: cannot write %s\n", screenshot.path.c_str());
            top->model().end(platform::ui::IDCANCEL);
            top->sync();
        };
        QTimer::singleShot(0, [&host, &screenshot, &mainWindow, shoot] {
            DialogWindow* window = host.topWindow();
            if (screenshot.chinese) {
                // a picture is no choice of the user's: nothing is remembered
                mainWindow.showLanguage(0);
                window->sync();
            }
            if (screenshot.search) host.dispatch(*window, app::kSearchButton, platform::ui::Event::Clicked);
            if (screenshot.openButton == 0 || mainWindow.list().rowCount() == 0) {
                shoot();
                return;
            }
            auto& list = mainWindow.list();
            int row = 0;
            for (std::size_t r = 0; r < list.rowCount(); ++r)
                if (list.cell(r, discovery::kColIpAddress) == screenshot.device) row = static_cast<int>(r);
            list.selectOnly(row);
            if (screenshot.allDevices) list.selectedRows.assign(list.rowCount(), true);
            if (!screenshot.file.empty()) host.answerNextFileDialog(screenshot.file);
            if (screenshot.answerYes) host.answerNextMessageBox(platform::ui::MessageAnswer::Yes);
            // the dialog runs nested inside the press; the picture is taken once it is up
            if (screenshot.doubleClick != 0)
                // the double-click once the dialog has settled, the picture once its outcome has
                QTimer::singleShot(screenshot.delayMs, [&host, &screenshot, shoot] {
                    host.dispatch(*host.topWindow(), screenshot.doubleClick, platform::ui::Event::DoubleClicked);
                    QTimer::singleShot(screenshot.delayMs, shoot);
                });
            else if (screenshot.thenButton == 0)
                QTimer::singleShot(screenshot.delayMs, shoot);
            else
                QTimer::singleShot(500, [&host, &screenshot, shoot] {
                    DialogWindow* dialog = host.topWindow();
                    for (platform::ui::Control* c : dialog->model().allControls())
                        if (auto* rows = dynamic_cast<platform::ui::ListView*>(c); rows && !rows->rows.empty()) {
                            rows->selectOnly(0);
                            // a query shows what the ticked persons did
                            if (rows->checkBoxes) rows->checkedRows.assign(rows->rows.size(), true);
                            break;
                        }
                    QTimer::singleShot(500, shoot);
                    host.dispatch(*dialog, screenshot.thenButton, platform::ui::Event::Clicked);
                    dialog->model().end(platform::ui::IDCANCEL);
                    dialog->sync();
                });
            host.dispatch(*window, screenshot.openButton, platform::ui::Event::Clicked);
            mainWindow.end(platform::ui::IDCANCEL);
            window->sync();
        });
    }
    host.runModal(mainWindow);
    platform::ui::SetMessageHook({});
    return 1;
}

}  // namespace hosts::qt
