#pragma once
// The controls a dialog owns, as plain data. A host draws them and writes the
// user's input back; handlers read and change them; nothing here knows a toolkit.
#include <string>
#include <vector>

namespace platform::ui {

enum class ControlKind {
    Button, Edit, IpAddress, CheckBox, Radio, ComboBox, ListBox, ListView, Slider,
    DatePicker, TimePicker, StaticText, GroupBox, ProgressBar, PlayerPanel,
};

const char* KindName(ControlKind kind);

class Control {
public:
    Control(int id, ControlKind kind) : m_id(id), m_kind(kind) {}
    virtual ~Control() = default;

    int id() const { return m_id; }
    ControlKind kind() const { return m_kind; }

    std::string text;
    bool enabled = true;
    bool visible = true;

private:
    int m_id;
    ControlKind m_kind;
};

struct Button : Control {
    explicit Button(int id, std::string caption = {}) : Control(id, ControlKind::Button) { text = std::move(caption); }
};

struct StaticText : Control {
    explicit StaticText(int id, std::string caption = {}) : Control(id, ControlKind::StaticText) { text = std::move(caption); }
};

struct GroupBox : Control {
    explicit GroupBox(int id, std::string caption = {}) : Control(id, ControlKind::GroupBox) { text = std::move(caption); }
};

struct Edit : Control {
    explicit Edit(int id) : Control(id, ControlKind::Edit) {}
    bool password = false;
    bool readOnly = false;
    bool numeric = false;
    bool multiLine = false;
    int maxLength = 0;  // 0: no limit
};

// Dotted IPv4 text; an empty field reads as "".
struct IpAddressField : Control {
    explicit IpAddressField(int id) : Control(id, ControlKind::IpAddress) {}
};

struct CheckBox : Control {
    explicit CheckBox(int id, std::string caption = {}, bool radio = false)
        : Control(id, radio ? ControlKind::Radio : ControlKind::CheckBox) {
        text = std::move(caption);
    }
    bool checked = false;
    bool pushLike = false;  // drawn as a button that stays pressed while ticked
};

// Combo box or list box: items and the selected position (-1: none). A
// drop-down combo's typed text is `text`.
struct ComboBox : Control {
    explicit ComboBox(int id, bool listBox = false) : Control(id, listBox ? ControlKind::ListBox : ControlKind::ComboBox) {}
    std::vector<std::string> items;
    int selected = -1;

    void setItems(std::vector<std::string> list, int select = -1);
    // The selected item's text, "" when nothing is selected.
    std::string selectedText() const;
};

struct Column {
    std::string header;
    int width = 0;  // dialog units; 0 hides the column
};

struct ListView : Control {
    explicit ListView(int id) : Control(id, ControlKind::ListView) {}
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> selectedRows;  // one flag per row
    std::vector<bool> checkedRows;
    bool checkBoxes = false;
    bool multiSelect = true;
    int activatedRow = -1;  // the row under the last double click
    // A bar drawn over this column's text where a row's progress is 0..100
    // (-1: none); -1: the list shows no progress.
    int progressColumn = -1;
    std::vector<int> progress;  // one value per row

    void clearRows();
    void addRow(std::vector<std::string> cells);
    void setCell(std::size_t row, std::size_t column, std::string text);
    void setProgress(std::size_t row, int percent);
    std::string cell(std::size_t row, std::size_t column) const;
    // Lowest selected row, -1 when none.
    int firstSelected() const;
    void selectOnly(int row);
};

struct Slider : Control {
    explicit Slider(int id) : Control(id, ControlKind::Slider) {}
    int minimum = 0;
    int maximum = 100;
    int pos = 0;
};

// "YYYY-MM-DD"
struct DatePicker : Control {
    explicit DatePicker(int id) : Control(id, ControlKind::DatePicker) {}
};

// "HH:MM:SS"; a picker without seconds keeps them at 00.
struct TimePicker : Control {
    explicit TimePicker(int id) : Control(id, ControlKind::TimePicker) {}
    bool seconds = true;
};

struct ProgressBar : Control {
    explicit ProgressBar(int id) : Control(id, ControlKind::ProgressBar) {}
    int minimum = 0;
    int maximum = 100;
    int pos = 0;
};

// A rectangle where a video player draws; the model only knows its channel.
struct PlayerPanel : Control {
    explicit PlayerPanel(int id) : Control(id, ControlKind::PlayerPanel) {}
    int channel = 0;
};

}  // namespace platform::ui
