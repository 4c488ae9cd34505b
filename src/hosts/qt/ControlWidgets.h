#pragma once
// One widget per control kind, and the two directions between them: the
// model drawn on the widget, and what the user did written back to the model.
#include <QLabel>
#include <QTableView>
#include <QWidget>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/Dialog.h"

namespace hosts::qt {

// Called when the user acts on a control: the model is updated already; the
// host runs the event's handler.
using EventSink = std::function<void(int id, platform::ui::Event event)>;

QWidget* CreateControlWidget(platform::ui::Control& control, const EventSink& sink, QWidget* parent);

// Brings the widget in line with the model without firing anything.
void SyncControlWidget(const platform::ui::Control& control, QWidget* widget);

// Pixels for a width the model gives in dialog units.
int DialogUnitsToPixels(int units);

// The look and selection of a list view's table, whichever model feeds it.
void StyleListTable(QTableView* table, bool multiSelect);
// The model's column widths (dialog units) on the table.
void SyncColumnWidths(const platform::ui::ListView& list, QTableView* table);

// A label that shows its text as it stands: texts from devices must not become rich text or links.
QLabel* NewPlainLabel(const QString& text, QWidget* parent);

// "Name (*.x)|*.x|...||" -> "Name (*.x);;..."
QString QtFileFilter(const std::string& filter);

}  // namespace hosts::qt
