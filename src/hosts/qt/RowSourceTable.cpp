/*
 * Serves a ListView to a QTableView: the model reads row and column counts and cell texts from the
 * list on demand, so it stores only the last counts it reported. MakeRowSourceTable builds the
 * view and writes the user's selection and double clicks back into the list, then calls the host's
 * callbacks. SyncRowSourceTable goes the other way: it refreshes the model and pushes the list's
 * selection into the view. The list is held by reference and must outlive the table.
 */
#include "hosts/qt/RowSourceTable.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include "hosts/qt/ControlWidgets.h"

namespace hosts::qt {

int RowSourceModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a child item; the model is flat, so only the root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_list.rowCount());
}

int RowSourceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.columns.size());
}

QVariant RowSourceModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // Only the display role has content; the list's shownCell supplies the text, and every other
    // role gets an empty QVariant.
    return QString::fromStdString(m_list.shownCell(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())));
}

QVariant RowSourceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_list.columns.size()))
        return {};
    return QString::fromStdString(m_list.columns[static_cast<std::size_t>(section)].header);
}

void RowSourceModel::refresh() {
    int rows = static_cast<int>(m_list.rowCount());
    int columns = static_cast<int>(m_list.columns.size());
    // A reset is used only when the shape changed, for example 10 rows becoming 12. With 10 rows
    // both times, the headers and every cell are announced as changed instead. The first refresh
    // always resets, because both counts start at -1.
    if (rows != m_rows || columns != m_columns) {
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
    } else {
        // a language switch renames the headers
        if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
        if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
}

QTableView* MakeRowSourceTable(platform::ui::ListView& list, QWidget* parent, std::function<void()> onSelection,
                               std::function<void()> onDoubleClick) {
    auto* table = new QTableView(parent);
    // Parented to the table, the model is deleted with it.
    auto* model = new RowSourceModel(list, table);
    table->setModel(model);
    StyleListTable(table, list.multiSelect);
    // every row as high as the first: the view never measures a million rows
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [&list, table, onSelection = std::move(onSelection)] {
                         // Flags are sized to the list's current row count, so selection ranges
                         // past the last row are skipped.
                         std::vector<bool> flags(list.rowCount(), false);
                         for (const auto& range : table->selectionModel()->selection())
                             for (int r = range.top(); r <= range.bottom() && r < static_cast<int>(flags.size()); ++r)
                                 flags[static_cast<std::size_t>(r)] = true;
                         // When the view's selection already matches the list, onSelection is not
                         // called again.
                         if (flags == list.selectedRows) return;
                         list.selectedRows = std::move(flags);
                         onSelection();
                     });
    // The double-clicked row becomes the only selected row and the activated row before
    // onDoubleClick runs.
    QObject::connect(table, &QTableView::doubleClicked, [&list, onDoubleClick = std::move(onDoubleClick)](const QModelIndex& at) {
        list.selectOnly(at.row());
        list.activatedRow = at.row();
        onDoubleClick();
    });
    return table;
}

void SyncRowSourceTable(const platform::ui::ListView& list, QTableView* table) {
    static_cast<RowSourceModel*>(table->model())->refresh();
    SyncColumnWidths(list, table);
    // the selection as runs of rows, not one range per row
    QItemSelection selection;
    const int rows = static_cast<int>(list.selectedRows.size());
    const int lastColumn = static_cast<int>(list.columns.size()) - 1;
    // Consecutive selected rows become one range; flags 1,1,0,1 give rows 0–1 and 3–3.
    for (int r = 0; r < rows;) {
        if (!list.selectedRows[static_cast<std::size_t>(r)]) {
            ++r;
            continue;
        }
        int end = r;
        while (end + 1 < rows && list.selectedRows[static_cast<std::size_t>(end + 1)]) ++end;
        selection.select(table->model()->index(r, 0), table->model()->index(end, lastColumn));
        r = end + 1;
    }
    // The blocker keeps this write from reaching the selectionChanged handler, which would
    // otherwise call onSelection for a change the list already holds.
    QSignalBlocker quiet(table->selectionModel());
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    BringRequestedRowToTop(list, table);
    table->viewport()->update();
}

}  // namespace hosts::qt
