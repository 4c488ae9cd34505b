#pragma once
// A list view whose rows come from a source, drawn by a QTableView over a
// model that asks the source for the visible rows only: a result of a
// million records opens at once and holds no widget or item per cell.
#include <QAbstractTableModel>
#include <QTableView>
#include <functional>

#include "platform/ui/Control.h"

namespace hosts::qt {

class RowSourceModel : public QAbstractTableModel {
public:
    explicit RowSourceModel(const platform::ui::ListView& list, QObject* parent = nullptr)
        : QAbstractTableModel(parent), m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // After a handler ran: the rows may be others, or as many as before; the
    // columns are set when the dialog starts, after the view exists.
    void refresh();

private:
    const platform::ui::ListView& m_list;
    int m_rows = -1;
    int m_columns = -1;
};

// The table for the list; selection changes go to onSelection, a row's
// double click (its row the only one selected) to onDoubleClick.
QTableView* MakeRowSourceTable(platform::ui::ListView& list, QWidget* parent, std::function<void()> onSelection,
                               std::function<void()> onDoubleClick);
// Brings the table in line with the list: rows, column widths, selection, the row brought to the top.
void SyncRowSourceTable(const platform::ui::ListView& list, QTableView* table);

}  // namespace hosts::qt
