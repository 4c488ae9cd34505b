#pragma once
// The busy dialog: a bar stepping every tick, no close box, Enter and Escape
// swallowed, closed only when the work it waits for is over.
#include <QDialog>

#include "app/ProgressDlg.h"

class QLabel;
class QProgressBar;

namespace hosts::qt {

class BusyWindow : public QDialog {
public:
    // progress: asked at every tick; the bar and the text show its measure when it has one.
    BusyWindow(platform::ui::BusyMode mode, QWidget* parent, platform::ui::BusyProgressSource progress = {});
    void finish();  // the work is over: close, now or as soon as the window is up
    // Escape and every other way of cancelling a dialog end here: only the work ends it.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    app::ProgressDlg m_model;
    platform::ui::BusyProgressSource m_progress;
    QLabel* m_text;
    QProgressBar* m_bar;
    bool m_finished = false;
};

}  // namespace hosts::qt
