#pragma once
// The controls a dialog owns, as plain data. A host draws them and writes the
// user's input back; handlers read and change them; nothing here knows a toolkit.
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    // Selects item index and shows its text; an index past the items selects nothing.
    void select(int index);
    // The selected item's text, "" when nothing is selected.
    std::string selectedText() const;
};

// "0", "1", ... up to count - 1: the items of a combo that picks an entry by its number.
std::vector<std::string> NumberItems(int count);

struct Column {
    std::string header;
    int width = 0;  // dialog units; 0 hides the column
};

// Rows a list shows without holding them as texts: a million records stay in
// their owner's compact form, and a host asks only for the rows it draws.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::size_t rowCount() const = 0;
    // What the row holds: handlers read it.
    virtual std::string cell(std::size_t row, std::size_t column) const = 0;
    // What a host draws there: the same text unless the source words it in the window's language.
    virtual std::string shownCell(std::size_t row, std::size_t column) const { return cell(row, column); }
};

struct ListView : Control {
    explicit ListView(int id) : Control(id, ControlKind::ListView) {}
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;  // empty while a source gives them
    // Set before the dialog runs, so a host can draw it as a model of its own.
    std::shared_ptr<const RowSource> source;
    // Cells a handler changed in a list whose rows come from a source.
    std::map<std::pair<std::size_t, std::size_t>, std::string> changedCells;
    std::vector<bool> selectedRows;  // one flag per row
    std::vector<bool> checkedRows;
    bool checkBoxes = false;
    bool multiSelect = true;
    int activatedRow = -1;  // the row under the last double click
    // A bar drawn over this column's text where a row's progress is 0..100
    // (-1: none); -1: the list shows no progress.
    int progressColumn = -1;
    std::vector<int> progress;  // one value per row
    int topRow = -1;        // a row brought to the top of the view, with the focus; -1: none
    int topRowRequests = 0; // counts the requests, so the same row is brought back again

    std::size_t rowCount() const { return source ? source->rowCount() : rows.size(); }
    // The rows come from the source from now on; no row is selected or ticked.
    void setSource(std::shared_ptr<const RowSource> rowSource);
    void clearRows();
    // A list whose rows came from a source holds rows of its own from now on.
    void addRow(std::vector<std::string> cells);
    // Scrolls row to the top and focuses the list, also when it was the last
    // row brought there and the user scrolled away since.
    void bringToTop(int row);
    void setCell(std::size_t row, std::size_t column, std::string text);
    void setProgress(std::size_t row, int percent);
    std::string cell(std::size_t row, std::size_t column) const;
    std::string shownCell(std::size_t row, std::size_t column) const;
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

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A camera's full picture, or the smaller one it serves beside it for grids of many channels.
enum class StreamKind { Main, Sub };

inline const char* StreamKindName(StreamKind kind) { return kind == StreamKind::Sub ? "sub" : "main"; }

// A rectangle where a video player draws, and what its player was told.
struct PlayerPanel : Control {
    explicit PlayerPanel(int id) : Control(id, ControlKind::PlayerPanel) {}
    int channel = -1;
    bool enlarged = false;             // shown alone in place of the whole grid
    StreamKind stream = StreamKind::Main;  // what its player plays (or played last)
    Rect rect;                         // in the window's client pixels
    std::string deviceAddress;
    int videoPort = 0;
    int sharedValue = 0;
    bool playing = false;
    bool active = false;
    std::vector<std::string> calls;    // every call its player received, in order

    // "stopped", "playing" or "active" (playing and the selected channel)
    const char* stateName() const { return !playing ? "stopped" : active ? "active" : "playing"; }
};

}  // namespace platform::ui
