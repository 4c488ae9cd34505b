#pragma once
// A dialog model drawn as a real window: widgets from its controls, placed
// by its layout, brought in line with the model after every handler.
#include <QDialog>
#include <map>
#include <vector>

#include "hosts/qt/ControlWidgets.h"
#include "platform/ui/Dialog.h"

class QLayout;
class QBoxLayout;

namespace hosts::qt {

class QtHost;

class DialogWindow : public QDialog {
public:
    DialogWindow(QtHost& host, platform::ui::Dialog& model, QWidget* parent);

    platform::ui::Dialog& model() { return m_model; }
    // Model -> widgets; closes the window when the model has ended.
    void sync();
    QWidget* widgetFor(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build(const platform::ui::LayoutItem& item, QBoxLayout* into, QWidget* parent);
    QWidget* widgetOf(int id, QWidget* parent);
    // Grays (removes) the close box while the model has it disabled.
    void syncCloseBox();
    // Labels and group titles the layout gives, as the opening or a language switch left them.
    void syncLayoutTexts();

    QtHost& m_host;
    platform::ui::Dialog& m_model;
    std::map<int, QWidget*> m_widgets;
    std::vector<QWidget*> m_layoutTexts;  // the layout's labels and groups, in the order build met them
    bool m_closeBoxShown = true;
};

}  // namespace hosts::qt
