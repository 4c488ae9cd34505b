/*
 * Runs the modal busy dialog: the constructor builds a label and a bar from the progress model and
 * starts a timer, and each tick advances the model and moves the bar. Until finish() sets
 * m_finished, reject(), close events and the Enter, Return and Escape keys all leave the dialog
 * open. finish() accepts at once when the window is visible; otherwise showEvent accepts it after
 * the window comes up.
 */
#include "hosts/qt/BusyWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "hosts/qt/ControlWidgets.h"
#include "platform/Timing.h"

namespace hosts::qt {

BusyWindow::BusyWindow(platform::ui::BusyMode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(0, mode) {
    setWindowTitle(QString::fromStdString(m_model.title()));
    setModal(true);
    // the dialog's own colour
    setStyleSheet("QDialog, QLabel { background: rgb(157, 185, 200); }");
    auto* layout = new QVBoxLayout(this);
    auto* text = NewPlainLabel(QString::fromStdString(m_model.text()), this);
    // Named by control id, like every control widget, so the text and the bar can be found by
    // their ids.
    text->setObjectName(QString("ctl_%1").arg(app::kProgressTextId));
    text->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QString("ctl_%1").arg(app::kProgressBarId));
    m_bar->setRange(0, m_model.range());
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(text);
    layout->addWidget(m_bar);
    setMinimumWidth(320);
    // startTimer takes milliseconds, so busyTick's count is read as milliseconds.
    startTimer(static_cast<int>(platform::timing().busyTick.count()));
}

void BusyWindow::finish() {
    m_finished = true;
    if (isVisible()) accept();
}

void BusyWindow::reject() {
    if (m_finished) QDialog::reject();
}

void BusyWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // the work may have ended before the window came up
    if (m_finished) QMetaObject::invokeMethod(this, [this] { accept(); }, Qt::QueuedConnection);
}

void BusyWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void BusyWindow::closeEvent(QCloseEvent* event) {
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

void BusyWindow::timerEvent(QTimerEvent*) {
    m_model.tick();
    m_bar->setValue(m_model.position());
}

}  // namespace hosts::qt
