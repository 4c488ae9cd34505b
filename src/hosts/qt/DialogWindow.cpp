/*
 * Builds a Qt dialog from a platform::ui::Dialog model. The constructor walks the model's layout
 * tree into nested Qt layouts, creates a widget for each control through CreateControlWidget and
 * records it by id in m_widgets. User actions on those widgets go to QtHost::dispatch. sync()
 * copies the model onto the window: the caption, the close box, the layout texts, every recorded
 * control widget and each player's stream. It then ends the dialog with the model's result once
 * the model has ended. Closing and the Enter and Escape keys go to the host instead of QDialog's
 * default handling.
 */
#include "hosts/qt/DialogWindow.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWindow>
#include <functional>

#include "hosts/qt/PlayerWidget.h"
#include "hosts/qt/QtHost.h"
#include "platform/ui/UiLanguage.h"

namespace hosts::qt {

using namespace platform::ui;

DialogWindow::DialogWindow(QtHost& host, Dialog& model, QWidget* parent) : QDialog(parent), m_host(host), m_model(model) {
    // No help button, but minimise and maximise buttons.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);
    // build fills m_widgets and m_layoutTexts, which sync later reads.
    build(model.layoutRoot(), root, this);
    // controls the layout does not place still exist (a hidden default button)
    for (const Control* c : model.allControls())
        if (!m_widgets.count(c->id())) root->addWidget(widgetOf(c->id(), this));
    // The first sync draws the model's initial state on the new widgets.
    sync();
}

QWidget* DialogWindow::widgetFor(int id) const {
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second;
}

QWidget* DialogWindow::widgetOf(int id, QWidget* parent) {
    Control* c = m_model.find(id);
    // An id unknown to the model shows as "?id" and is not recorded in m_widgets.
    if (!c) return NewPlainLabel(QString("?%1").arg(id), parent);
    QWidget* w = CreateControlWidget(*c, [this](int control, Event event) { m_host.dispatch(*this, control, event); }, parent);
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // With auto-default off, Enter never clicks a button; keyPressEvent hands it to the host
        // instead.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (auto* player = dynamic_cast<PlayerWidget*>(w)) {
        // Snapshots are saved through the host's file dialog, and failures are shown in its
        // message box.
        player->offerSnapshots(
            [this] { return m_host.fileDialog(FileDialogKind::Save, "PNG (*.png)|*.png||", "snapshot.png"); },
            [this](const std::string& text) { m_host.messageBox(text, platform::ui::tr("错误", "Error"), MessageButtons::Ok); });
        // Enlarging is reported as a DoubleClicked event on the panel's id.
        player->onEnlarge([this, id] { m_host.dispatch(*this, id, Event::DoubleClicked); });
    }
    m_widgets[id] = w;
    return w;
}

void DialogWindow::build(const LayoutItem& item, QBoxLayout* into, QWidget* parent) {
    switch (item.kind) {
        case LayoutItem::Kind::Control: {
            QWidget* w = widgetOf(item.id, parent);
            // a widget narrower than its place keeps to the left edge, where its label points
            Qt::Alignment align = w->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment();
            // Tables get stretch 1, so they take the spare height.
            into->addWidget(w, qobject_cast<QTableView*>(w) ? 1 : 0, align);
            break;
        }
        case LayoutItem::Kind::Label: {
            QLabel* label = NewPlainLabel(QString::fromStdString(item.text), parent);
            // Labels and groups are recorded in build order; syncLayoutTexts depends on walking
            // the tree in that same order.
            m_layoutTexts.push_back(label);
            into->addWidget(label);
            break;
        }
        case LayoutItem::Kind::Stretch: into->addStretch(1); break;
        case LayoutItem::Kind::Row:
        case LayoutItem::Kind::Column:
        case LayoutItem::Kind::Buttons: {
            // A Column is vertical and takes stretch 1. A Row is packed left by a trailing
            // stretch. Buttons are pushed right by a leading stretch.
            auto* box = item.kind == LayoutItem::Kind::Column ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                                              : new QHBoxLayout;
            box->setSpacing(6);
            if (item.kind == LayoutItem::Kind::Buttons) box->addStretch(1);
            for (const auto& child : item.children) build(child, box, parent);
            if (item.kind == LayoutItem::Kind::Row) box->addStretch(1);
            into->addLayout(box, item.kind == LayoutItem::Kind::Column ? 1 : 0);
            break;
        }
        case LayoutItem::Kind::Grid: {
            auto* grid = new QGridLayout;
            grid->setHorizontalSpacing(6);
            grid->setVerticalSpacing(6);
            for (int r = 0; r < static_cast<int>(item.children.size()); ++r) {
                const LayoutItem& line = item.children[static_cast<std::size_t>(r)];
                // A Row child gives one grid cell per child; any other child fills column 0 of its
                // line alone.
                const auto& cells = line.kind == LayoutItem::Kind::Row ? line.children : std::vector<LayoutItem>{line};
                for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
                    auto* cell = new QHBoxLayout;
                    cell->setContentsMargins(0, 0, 0, 0);
                    build(cells[static_cast<std::size_t>(c)], cell, parent);
                    grid->addLayout(cell, r, c);
                }
            }
            // the last column takes what width is left, so fields line up on the left
            grid->setColumnStretch(grid->columnCount(), 1);
            into->addLayout(grid);
            break;
        }
        case LayoutItem::Kind::Group: {
            auto* group = new QGroupBox(QString::fromStdString(item.text), parent);
            m_layoutTexts.push_back(group);
            // A group with a nonzero id is recorded as that control's widget.
            if (item.id) {
                // the group stands for its group-box control: named and kept in step as one
                m_widgets[item.id] = group;
                group->setObjectName(QString("ctl_%1").arg(item.id));
            }
            auto* box = new QVBoxLayout(group);
            box->setSpacing(6);
            for (const auto& child : item.children) build(child, box, group);
            into->addWidget(group);
            break;
        }
    }
}

void DialogWindow::syncLayoutTexts() {
    // next advances through m_layoutTexts in build order, so the tree must have the same shape it
    // had when built.
    std::size_t next = 0;
    std::function<void(const LayoutItem&)> walk = [&](const LayoutItem& item) {
        bool titled = item.kind == LayoutItem::Kind::Label || item.kind == LayoutItem::Kind::Group;
        if (titled && next < m_layoutTexts.size()) {
            QWidget* w = m_layoutTexts[next++];
            QString text = QString::fromStdString(item.text);
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text() != text) label->setText(text);
            // a group that is a control of its own takes the control's text
            auto* group = qobject_cast<QGroupBox*>(w);
            // A group backed by a model control keeps the title that SyncControlWidget gives it
            // from the control's text.
            if (group && (item.id == 0 || !m_model.find(item.id)) && group->title() != text) group->setTitle(text);
        }
        for (const auto& child : item.children) walk(child);
    };
    walk(m_model.layoutRoot());
}

void DialogWindow::sync() {
    setWindowTitle(QString::fromStdString(m_model.caption()));
    syncCloseBox();
    // Layout texts are applied before the controls, so a control-backed group's title from the
    // control is what remains.
    syncLayoutTexts();
    for (const Control* c : m_model.allControls())
        if (QWidget* w = widgetFor(c->id())) {
            SyncControlWidget(*c, w);
            if (auto* player = dynamic_cast<PlayerWidget*>(w)) {
                const auto& panel = static_cast<const PlayerPanel&>(*c);
                player->showPanel(panel, m_host.streamOf(panel));
            }
        }
    // An ended model closes the window with its result, but only while the window is visible.
    if (m_model.ended() && isVisible()) done(m_model.result());
}

void DialogWindow::syncCloseBox() {
    bool enabled = m_model.closeBoxEnabled();
    // Window flags are touched only when the close box's state changes.
    if (enabled == m_closeBoxShown) return;
    m_closeBoxShown = enabled;
    Qt::WindowFlags flags = windowFlags();
    // the window manager honours the close hint only on a customised frame
    flags.setFlag(Qt::CustomizeWindowHint, !enabled);
    flags.setFlag(Qt::WindowTitleHint, true);
    flags.setFlag(Qt::WindowCloseButtonHint, enabled);
    if (isVisible() && windowHandle()) {
        // setWindowFlags would hide the window, and a hidden dialog ends its modal run
        overrideWindowFlags(flags);
        windowHandle()->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    // the control with the focus, for dialogs that take Enter per control
    int focusId = 0;
    // Walks up from the focused widget to the first one recorded in m_widgets. focusId stays 0
    // when there is none, for example when focus is on a plain label.
    for (QWidget* w = focusWidget(); w && w != this && !focusId; w = w->parentWidget())
        for (const auto& [id, widget] : m_widgets)
            if (widget == w) focusId = id;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_host.dispatchKey(*this, Key::Enter, focusId);
    } else if (event->key() == Qt::Key_Escape) {
        m_host.dispatchKey(*this, Key::Escape, focusId);
    } else {
        // All other keys get QDialog's default handling.
        QDialog::keyPressEvent(event);
    }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The close box sends Close with id 0 only while it is enabled. The window closes only if the
    // handler ended the model.
    if (!m_model.ended() && m_model.closeBoxEnabled()) m_host.dispatch(*this, 0, Event::Close);
    if (m_model.ended())
        event->accept();
    else
        event->ignore();
}

}  // namespace hosts::qt
