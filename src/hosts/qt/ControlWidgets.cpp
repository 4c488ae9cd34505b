/*
 * Maps each platform::ui control kind to a Qt widget and keeps the two in step.
 * CreateControlWidget builds the widget and connects its user signals to lambdas that first write
 * the new value into the control model and then call the event sink. Those lambdas hold references
 * to the model, so the model must outlive the widget. SyncControlWidget works the other way: it
 * copies model state onto the widget with the widget's signals blocked, so the copy does not come
 * back as user events. For list views, column widths and top-row scrolling are applied only when
 * their request changes, and the last applied value is remembered in dynamic properties on the
 * table.
 */
#include "hosts/qt/ControlWidgets.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringList>
#include <QTableWidget>
#include <QTimeEdit>

#include "hosts/qt/PlayerWidget.h"
#include "hosts/qt/ProgressDelegate.h"
#include "hosts/qt/RowSourceTable.h"

namespace hosts::qt {
namespace {

using namespace platform::ui;

// std::string and QString are converted through UTF-8 in both directions.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// Blanks show as spaces, so "192.  0.  2. 11" reads like the boxes of an address field.
constexpr const char* kIpMask = "000.000.000.000; ";

// "192.168.1.20" -> "192.168.  1. 20" for the mask; "" stays empty.
QString ipForMask(const std::string& text) {
    if (text.empty()) return {};
    QStringList parts = q(text).split('.');
    // Each part is padded on the left to three characters, so "1" becomes "  1".
    for (auto& p : parts) p = p.rightJustified(3, ' ');
    return parts.join('.');
}

std::string ipFromMask(const QString& text) {
    QStringList parts = text.split('.');
    bool empty = true;
    for (auto& p : parts) {
        p = p.trimmed().remove('_');
        empty = empty && p.isEmpty();
    }
    return empty ? std::string() : s(parts.join('.'));
}

void syncTable(const ListView& list, QTableWidget* table) {
    // Headers are set on every sync, but column widths change only when the model's widths change.
    table->setColumnCount(static_cast<int>(list.columns.size()));
    QStringList headers;
    for (const auto& c : list.columns) headers << q(c.header);
    table->setHorizontalHeaderLabels(headers);
    SyncColumnWidths(list, table);
    // a dialog sets its progress column at initialisation, after the widget exists
    if (list.progressColumn >= 0 && !dynamic_cast<ProgressDelegate*>(table->itemDelegateForColumn(list.progressColumn)))
        table->setItemDelegateForColumn(list.progressColumn, new ProgressDelegate(table));
    const int rows = static_cast<int>(list.rows.size());
    // setRowCount drops surplus rows together with their items. list.progress, list.checkedRows
    // and list.selectedRows must each hold one entry per row.
    table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const auto& cells = list.rows[static_cast<std::size_t>(r)];
        // Only the cells a row actually has are filled, so a short row leaves its later columns as
        // they were.
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            QTableWidgetItem* item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                table->setItem(r, c, item);
            }
            QString text = q(cells[static_cast<std::size_t>(c)]);
            // Text is set only when it differs, which spares a repaint of unchanged cells.
            if (item->text() != text) item->setText(text);
            if (c == list.progressColumn) {
                int percent = list.progress[static_cast<std::size_t>(r)];
                // The isValid test matters for 0%: an unset role also reads as 0, so without it a
                // first value of 0 would never be stored.
                if (item->data(kProgressRole).toInt() != percent || !item->data(kProgressRole).isValid())
                    item->setData(kProgressRole, percent);
            }
            if (c == 0 && list.checkBoxes) {
                // Column 0 becomes checkable only in a list with check boxes. Its state is pushed
                // from the model on every sync.
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(list.checkedRows[static_cast<std::size_t>(r)] ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    // Each selected row spans all columns. ClearAndSelect replaces the whole selection, so rows
    // the model no longer marks are deselected.
    QItemSelection selection;
    for (int r = 0; r < rows; ++r)
        if (list.selectedRows[static_cast<std::size_t>(r)])
            selection.select(table->model()->index(r, 0), table->model()->index(r, table->columnCount() - 1));
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Scrolling happens last, once the requested row exists in the table.
    BringRequestedRowToTop(list, table);
}

}  // namespace

// 80 dialog units give 100 pixels. Integer division truncates, so 3 units give 3.
int DialogUnitsToPixels(int units) { return units * 5 / 4; }

QLabel* NewPlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// "Text (*.txt)|*.txt|All|*.*||" gives "Text (*.txt);;All (*.*)". The first name already holds its
// pattern and stays as it is, "All" gets " (*.*)" appended, and the empty name after "||" stops
// the loop. An odd trailing part is never read.
QString QtFileFilter(const std::string& filter) {
    QStringList parts = q(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed(), pattern = parts[i + 1].trimmed();
        if (name.isEmpty() || pattern.isEmpty()) break;
        out << (name.contains("(" + pattern + ")") ? name : name + " (" + pattern + ")");
    }
    return out.join(";;");
}

// Each lambda copies the sink and the id, but holds the model by reference.
QWidget* CreateControlWidget(Control& control, const EventSink& sink, QWidget* parent) {
    const int id = control.id();
    QWidget* w = nullptr;
    switch (control.kind()) {
        case ControlKind::Button: {
            auto* b = new QPushButton(parent);
            // A click emits pressed, then released, then clicked, so the sink sees MouseDown,
            // MouseUp and then Clicked.
            QObject::connect(b, &QPushButton::clicked, [sink, id] { sink(id, Event::Clicked); });
            // buttons held down (the camera's PTZ) act on press and release
            QObject::connect(b, &QPushButton::pressed, [sink, id] { sink(id, Event::MouseDown); });
            QObject::connect(b, &QPushButton::released, [sink, id] { sink(id, Event::MouseUp); });
            w = b;
            break;
        }
        case ControlKind::Edit: {
            auto& model = static_cast<Edit&>(control);
            if (model.multiLine) {
                auto* m = new QPlainTextEdit(parent);
                // Room for three lines of text plus 12 pixels of frame.
                m->setFixedHeight(m->fontMetrics().height() * 3 + 12);
                // The text is written back on every change without calling the sink. Changes made
                // by sync are not written back because the widget's signals are blocked then.
                QObject::connect(m, &QPlainTextEdit::textChanged, [&model, m] { model.text = s(m->toPlainText()); });
                w = m;
                break;
            }
            auto* e = new QLineEdit(parent);
            if (model.password) e->setEchoMode(QLineEdit::Password);
            // The bounds 0 to 2147483647 reject signs and negative values.
            if (model.numeric) e->setValidator(new QIntValidator(0, 2147483647, e));
            if (model.maxLength > 0) e->setMaxLength(model.maxLength);
            // a value beside a slider stays readable however narrow its column
            if (model.readOnly) e->setMinimumWidth(e->fontMetrics().horizontalAdvance("00000%") + 16);
            // textEdited fires only for the user's own edits, not for setText. Nothing is sent to
            // the sink.
            QObject::connect(e, &QLineEdit::textEdited, [&model](const QString& t) { model.text = s(t); });
            w = e;
            break;
        }
        case ControlKind::IpAddress: {
            auto* e = new QLineEdit(parent);
            // Each box takes up to three digits, and unfilled positions show as spaces.
            e->setInputMask(kIpMask);
            // as wide as an address needs, not as wide as the window
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance("000.000.000.000") + 24);
            // The model keeps the stripped address, not the padded text.
            QObject::connect(e, &QLineEdit::textEdited, [&control](const QString& t) { control.text = ipFromMask(t); });
            w = e;
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::Radio: {
            auto& model = static_cast<CheckBox&>(control);
            // A push-like check box is a checkable push button.
            QAbstractButton* b = control.kind() == ControlKind::Radio ? static_cast<QAbstractButton*>(new QRadioButton(parent))
                                 : model.pushLike ? static_cast<QAbstractButton*>(new QPushButton(parent))
                                                  : new QCheckBox(parent);
            b->setCheckable(true);
            // With auto-exclusion off, radios never clear each other; which one is checked comes
            // only from the model on sync.
            b->setAutoExclusive(false);
            QObject::connect(b, &QAbstractButton::clicked, [&model, sink, id](bool on) {
                model.checked = on;
                sink(id, Event::Clicked);
            });
            w = b;
            break;
        }
        case ControlKind::ComboBox: {
            auto& model = static_cast<ComboBox&>(control);
            auto* c = new QComboBox(parent);
            // activated fires only for the user's choice, not for setCurrentIndex.
            QObject::connect(c, &QComboBox::activated, [&model, sink, id](int index) {
                model.selected = index;
                model.text = model.selectedText();
                sink(id, Event::SelectionChanged);
            });
            w = c;
            break;
        }
        case ControlKind::ListBox: {
            auto& model = static_cast<ComboBox&>(control);
            auto* l = new QListWidget(parent);
            // row is -1 when the list has no current row. Changes made by sync do not arrive here
            // because the signals are blocked then.
            QObject::connect(l, &QListWidget::currentRowChanged, [&model, sink, id](int row) {
                model.selected = row;
                model.text = model.selectedText();
                sink(id, Event::SelectionChanged);
            });
            w = l;
            break;
        }
        case ControlKind::ListView: {
            auto& model = static_cast<ListView&>(control);
            // A list view with a row source gets its own table, whose callbacks only notify the
            // sink.
            if (model.source) {
                w = MakeRowSourceTable(model, parent, [sink, id] { sink(id, Event::SelectionChanged); },
                                       [sink, id] { sink(id, Event::DoubleClicked); });
                break;
            }
            auto* t = new QTableWidget(parent);
            StyleListTable(t, model.multiSelect);
            QObject::connect(t, &QTableWidget::itemSelectionChanged, [&model, t, sink, id] {
                // The flags are rebuilt from the selection, and rows past the model's count are
                // ignored. The event is sent only when the flags differ from the model.
                std::vector<bool> flags(model.rows.size(), false);
                for (const auto& index : t->selectionModel()->selectedRows())
                    if (index.row() < static_cast<int>(flags.size())) flags[static_cast<std::size_t>(index.row())] = true;
                if (flags == model.selectedRows) return;
                model.selectedRows = flags;
                sink(id, Event::SelectionChanged);
            });
            QObject::connect(t, &QTableWidget::cellDoubleClicked, [&model, sink, id](int row, int) {
                // The double-clicked row becomes the only selected row and is recorded as
                // activatedRow before the handler runs.
                model.selectOnly(row);
                model.activatedRow = row;
                sink(id, Event::DoubleClicked);
            });
            // Only the check column writes to the model: it sets checkedRows and sends no event.
            QObject::connect(t, &QTableWidget::itemChanged, [&model](QTableWidgetItem* item) {
                if (item->column() != 0 || !model.checkBoxes) return;
                auto row = static_cast<std::size_t>(item->row());
                if (row < model.checkedRows.size()) model.checkedRows[row] = item->checkState() == Qt::Checked;
            });
            w = t;
            break;
        }
        case ControlKind::Slider: {
            auto& model = static_cast<Slider&>(control);
            auto* sl = new QSlider(Qt::Horizontal, parent);
            sl->setTickPosition(QSlider::TicksBelow);
            sl->setMinimumWidth(120);
            // sliderMoved reports dragging, sliderReleased its end, and actionTriggered reports
            // clicks on the track and keys.
            QObject::connect(sl, &QSlider::sliderMoved, [&model, sink, id](int pos) {
                model.pos = pos;
                sink(id, Event::SliderMoving);
            });
            QObject::connect(sl, &QSlider::sliderReleased, [&model, sl, sink, id] {
                model.pos = sl->value();
                sink(id, Event::SliderReleased);
            });
            QObject::connect(sl, &QSlider::actionTriggered, [&model, sl, sink, id](int action) {
                if (action == QAbstractSlider::SliderMove) return;  // dragging: sliderMoved reports it
                // When actionTriggered fires, sliderPosition already holds the new place but value
                // does not yet.
                model.pos = sl->sliderPosition();
                sink(id, Event::SliderStep);
            });
            w = sl;
            break;
        }
        case ControlKind::DatePicker: {
            auto* d = new QDateEdit(parent);
            d->setCalendarPopup(true);
            d->setDisplayFormat("yyyy-MM-dd");
            // Stored as yyyy-MM-dd, the same format that SyncControlWidget parses.
            QObject::connect(d, &QDateEdit::dateChanged, [&control](QDate date) { control.text = s(date.toString("yyyy-MM-dd")); });
            w = d;
            break;
        }
        case ControlKind::TimePicker: {
            auto& model = static_cast<TimePicker&>(control);
            auto* t = new QTimeEdit(parent);
            t->setDisplayFormat(model.seconds ? "HH:mm:ss" : "HH:mm");
            // a picker without seconds keeps them at 00, whatever the widget held
            QObject::connect(t, &QTimeEdit::timeChanged,
                             [&model](QTime time) { model.text = s(time.toString(model.seconds ? "HH:mm:ss" : "HH:mm:00")); });
            w = t;
            break;
        }
        case ControlKind::StaticText: w = NewPlainLabel({}, parent); break;
        case ControlKind::GroupBox: w = new QGroupBox(parent); break;
        case ControlKind::ProgressBar: w = new QProgressBar(parent); break;
        case ControlKind::PlayerPanel: w = new PlayerWidget(parent); break;
    }
    // The object name carries the control id, so widgets can be found by id.
    w->setObjectName(QString("ctl_%1").arg(id));
    return w;
}

void SyncControlWidget(const Control& control, QWidget* w) {
    // The blocker covers only this widget and lasts until the function returns.
    QSignalBlocker block(w);
    w->setEnabled(control.enabled);
    w->setVisible(control.visible);
    switch (control.kind()) {
        case ControlKind::Button: static_cast<QPushButton*>(w)->setText(q(control.text)); break;
        case ControlKind::Edit: {
            if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
                // Text is replaced only when it differs, so an unchanged text keeps its cursor and
                // selection.
                if (m->toPlainText() != q(control.text)) m->setPlainText(q(control.text));
                m->setReadOnly(static_cast<const Edit&>(control).readOnly);
                break;
            }
            auto* e = static_cast<QLineEdit*>(w);
            if (e->text() != q(control.text)) e->setText(q(control.text));
            e->setReadOnly(static_cast<const Edit&>(control).readOnly);
            break;
        }
        case ControlKind::IpAddress: {
            auto* e = static_cast<QLineEdit*>(w);
            // The comparison uses the stripped form, so the mask's padding alone never counts as a
            // difference.
            if (ipFromMask(e->text()) != control.text) e->setText(ipForMask(control.text));
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::Radio: {
            auto* b = static_cast<QAbstractButton*>(w);
            b->setText(q(control.text));
            b->setChecked(static_cast<const CheckBox&>(control).checked);
            break;
        }
        case ControlKind::ComboBox: {
            const auto& model = static_cast<const ComboBox&>(control);
            auto* c = static_cast<QComboBox*>(w);
            QStringList items;
            for (const auto& i : model.items) items << q(i);
            QStringList current;
            for (int i = 0; i < c->count(); ++i) current << c->itemText(i);
            // Items are rebuilt only when the list differs. The selected index is applied on every
            // sync, and -1 clears it.
            if (current != items) {
                c->clear();
                c->addItems(items);
            }
            c->setCurrentIndex(model.selected);
            break;
        }
        case ControlKind::ListBox: {
            const auto& model = static_cast<const ComboBox&>(control);
            auto* l = static_cast<QListWidget*>(w);
            QStringList items;
            for (const auto& i : model.items) items << q(i);
            // With an unchanged count, texts are replaced in place rather than clearing the list.
            if (l->count() != items.size()) {
                l->clear();
                l->addItems(items);
            } else {
                for (int i = 0; i < items.size(); ++i) l->item(i)->setText(items[i]);
            }
            l->setCurrentRow(model.selected);
            break;
        }
        case ControlKind::ListView:
            // A plain QTableWidget means an ordinary list view; any other widget here is the
            // row-source table.
            if (auto* t = qobject_cast<QTableWidget*>(w))
                syncTable(static_cast<const ListView&>(control), t);
            else
                SyncRowSourceTable(static_cast<const ListView&>(control), static_cast<QTableView*>(w));
            break;
        case ControlKind::Slider: {
            const auto& model = static_cast<const Slider&>(control);
            auto* sl = static_cast<QSlider*>(w);
            // The range is set before the value, so the new value is not clamped to the old range.
            sl->setRange(model.minimum, model.maximum);
            sl->setValue(model.pos);
            break;
        }
        case ControlKind::DatePicker:
            // Empty text leaves the widget's date as it was.
            if (!control.text.empty()) static_cast<QDateEdit*>(w)->setDate(QDate::fromString(q(control.text), "yyyy-MM-dd"));
            break;
        case ControlKind::TimePicker:
            // Always parsed with seconds, since both picker kinds store HH:mm:ss.
            if (!control.text.empty()) static_cast<QTimeEdit*>(w)->setTime(QTime::fromString(q(control.text), "HH:mm:ss"));
            break;
        case ControlKind::StaticText: static_cast<QLabel*>(w)->setText(q(control.text)); break;
        case ControlKind::GroupBox: static_cast<QGroupBox*>(w)->setTitle(q(control.text)); break;
        case ControlKind::ProgressBar: {
            const auto& model = static_cast<const ProgressBar&>(control);
            auto* bar = static_cast<QProgressBar*>(w);
            bar->setRange(model.minimum, model.maximum);
            bar->setValue(model.pos);
            break;
        }
        case ControlKind::PlayerPanel: {
            const auto& panel = static_cast<const PlayerPanel&>(control);
            // the panel's picture and state come with its stream, which the window passes on
            if (panel.rect.width() > 0 && panel.rect.height() > 0) w->setFixedSize(panel.rect.width(), panel.rect.height());
            break;
        }
    }
}

// Selection is by whole row, cells cannot be edited, row numbers are hidden, and each row is one
// font line plus 6 pixels high.
void StyleListTable(QTableView* table, bool multiSelect) {
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setHighlightSections(false);
    table->setShowGrid(true);
    table->setWordWrap(false);
}

void BringRequestedRowToTop(const ListView& list, QTableView* table) {
    // each request is carried out once; the user's own scrolling stays until the next
    if (list.topRow < 0 || list.topRow >= static_cast<int>(list.rowCount()) ||
        table->property("topRowRequests").toInt() == list.topRowRequests)
        return;
    table->setProperty("topRowRequests", list.topRowRequests);
    table->scrollTo(table->model()->index(list.topRow, 0), QAbstractItemView::PositionAtTop);
    // The focus goes to the table along with the scroll.
    table->setFocus();
}

void SyncColumnWidths(const ListView& list, QTableView* table) {
    // the dialog's widths are set when they change; in between the user's own stay
    QVariantList given;
    for (const auto& c : list.columns) given << c.width;
    // The whole width list is compared at once. A missing property reads as an empty list, so a
    // table without columns returns here.
    if (table->property("givenWidths").toList() == given) return;
    table->setProperty("givenWidths", given);
    for (int i = 0; i < static_cast<int>(list.columns.size()); ++i) {
        int width = list.columns[static_cast<std::size_t>(i)].width;
        // Widths [80, 0, 40] give column 0 100 pixels, hide column 1 and give column 2 50 pixels.
        // A hidden column shows again once its width is nonzero.
        table->setColumnHidden(i, width == 0);  // a column of width 0 is hidden, as a list view does
        if (width > 0) table->setColumnWidth(i, DialogUnitsToPixels(width));
    }
}

}  // namespace hosts::qt
