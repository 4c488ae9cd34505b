#pragma once
// What stands where in a dialog: rows, columns, titled groups and button rows.
// A host turns this into a tidy window; dialogs carry no pixel positions.
#include <string>
#include <vector>

namespace platform::ui {

struct LayoutItem {
    enum class Kind { Control, Label, Row, Column, Group, Buttons, Stretch, Grid };
    Kind kind = Kind::Control;
    int id = 0;                        // Control; Group: its group-box id (0 = none)
    std::string text;                  // Label; Group: its title
    std::vector<LayoutItem> children;  // Row, Column, Group, Buttons

    // A plain number stands for a control by its resource id.
    LayoutItem(int controlId) : id(controlId) {}  // NOLINT: implicit on purpose
    LayoutItem(Kind k, std::vector<LayoutItem> items = {}, std::string t = {}, int i = 0)
        : kind(k), id(i), text(std::move(t)), children(std::move(items)) {}
};

inline LayoutItem label(std::string text) { return {LayoutItem::Kind::Label, {}, std::move(text)}; }
inline LayoutItem row(std::vector<LayoutItem> items) { return {LayoutItem::Kind::Row, std::move(items)}; }
inline LayoutItem column(std::vector<LayoutItem> items) { return {LayoutItem::Kind::Column, std::move(items)}; }
inline LayoutItem group(std::string title, std::vector<LayoutItem> items, int groupBoxId = 0) {
    return {LayoutItem::Kind::Group, std::move(items), std::move(title), groupBoxId};
}
// A right-aligned row of buttons, as at the foot of a dialog.
inline LayoutItem buttons(std::vector<LayoutItem> ids) { return {LayoutItem::Kind::Buttons, std::move(ids)}; }
inline LayoutItem stretch() { return {LayoutItem::Kind::Stretch}; }
// Rows whose items line up in columns, as labels beside their fields do.
inline LayoutItem grid(std::vector<LayoutItem> rows) { return {LayoutItem::Kind::Grid, std::move(rows)}; }

}  // namespace platform::ui
