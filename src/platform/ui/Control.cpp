/*
 * Names control kinds and keeps the rules of combo boxes and list views. A ListView holds either
 * rows of its own or a shared RowSource. With a source, setCell stores edits in changedCells,
 * which cell and shownCell check before asking the source, and addRow drops the source to use its
 * own rows. The per-row selection and check vectors are resized to match whenever rows change.
 */
#include "platform/ui/Control.h"

namespace platform::ui {

// Every enumerator has a snake_case name; "unknown" is returned only for a value outside the
// enumeration.
const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button: return "button";
        case ControlKind::Edit: return "edit";
        case ControlKind::IpAddress: return "ip_address";
        case ControlKind::CheckBox: return "check_box";
        case ControlKind::Radio: return "radio";
        case ControlKind::ComboBox: return "combo_box";
        case ControlKind::ListBox: return "list_box";
        case ControlKind::ListView: return "list_view";
        case ControlKind::Slider: return "slider";
        case ControlKind::DatePicker: return "date_picker";
        case ControlKind::TimePicker: return "time_picker";
        case ControlKind::StaticText: return "static_text";
        case ControlKind::GroupBox: return "group_box";
        case ControlKind::ProgressBar: return "progress_bar";
        case ControlKind::PlayerPanel: return "player_panel";
    }
    return "unknown";
}

void ComboBox::setItems(std::vector<std::string> list, int select) {
    items = std::move(list);
    this->select(select);
}

void ComboBox::select(int index) {
    // An index at or past the end becomes -1: with 3 items, select(3) gives -1. A negative index
    // is stored as given, and selectedText gives "" for it.
    selected = index < static_cast<int>(items.size()) ? index : -1;
    text = selectedText();
}

// Gives "0" through "count-1", and an empty list when count is 0 or less.
std::vector<std::string> NumberItems(int count) {
    std::vector<std::string> numbers;
    for (int n = 0; n < count; ++n) numbers.push_back(std::to_string(n));
    return numbers;
}

std::string ComboBox::selectedText() const {
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(selected)] : "";
}

void ListView::setSource(std::shared_ptr<const RowSource> rowSource) {
    source = std::move(rowSource);
    rows.clear();
    changedCells.clear();
    selectedRows.assign(rowCount(), false);
    checkedRows.assign(rowCount(), false);
}

void ListView::clearRows() {
    source.reset();
    rows.clear();
    changedCells.clear();
    selectedRows.clear();
    checkedRows.clear();
    progress.clear();
}

void ListView::addRow(std::vector<std::string> cells) {
    // Switching to own rows drops the source and its changed cells, so the rows it supplied are
    // gone from the view.
    if (source) clearRows();  // rows of its own from now on
    // Cells are padded or cut to the column count, so every column index below columns.size() is
    // in range for cell and setCell.
    cells.resize(columns.size());
    rows.push_back(std::move(cells));
    selectedRows.push_back(false);
    checkedRows.push_back(false);
    progress.push_back(-1);
}

void ListView::bringToTop(int row) {
    // topRowRequests counts every call, even a repeat for the same row.
    topRow = row;
    ++topRowRequests;
}

void ListView::setProgress(std::size_t row, int percent) {
    // A row with no progress entry is ignored.
    if (row < progress.size()) progress[row] = percent;
}

void ListView::setCell(std::size_t row, std::size_t column, std::string value) {
    if (source) {
        // With a source, an edit outside its rows or columns is dropped without notice; a second
        // edit of the same cell replaces the first.
        if (row < source->rowCount() && column < columns.size()) changedCells[{row, column}] = std::move(value);
        return;
    }
    if (row < rows.size() && column < rows[row].size()) rows[row][column] = std::move(value);
}

std::string ListView::cell(std::size_t row, std::size_t column) const {
    if (source) {
        if (row >= source->rowCount() || column >= columns.size()) return "";
        // The empty test skips the map lookup when no cell was edited.
        if (!changedCells.empty())
            if (auto changed = changedCells.find({row, column}); changed != changedCells.end()) return changed->second;
        return source->cell(row, column);
    }
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : "";
}

std::string ListView::shownCell(std::size_t row, std::size_t column) const {
    // Without a source, or outside its range, this falls back to cell, which returns "" for an
    // out-of-range cell.
    if (!source || row >= source->rowCount() || column >= columns.size()) return cell(row, column);
    // a cell a handler changed shows as it was set
    if (auto changed = changedCells.find({row, column}); changed != changedCells.end()) return changed->second;
    return source->shownCell(row, column);
}

int ListView::firstSelected() const {
    for (std::size_t i = 0; i < selectedRows.size(); ++i)
        if (selectedRows[i]) return static_cast<int>(i);
    return -1;
}

void ListView::selectOnly(int row) {
    // A row of -1 or past the end clears every selection.
    for (std::size_t i = 0; i < selectedRows.size(); ++i) selectedRows[i] = static_cast<int>(i) == row;
}

}  // namespace platform::ui
