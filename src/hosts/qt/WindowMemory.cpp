#include "hosts/qt/WindowMemory.h"

#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "hosts/qt/ControlWidgets.h"
#include "hosts/qt/DialogWindow.h"
#include "platform/Log.h"
#include "platform/ProfileFile.h"
#include "platform/SettingsFile.h"

namespace hosts::qt {
namespace {

constexpr const char* kSectionPrefix = "window.";
constexpr const char* kSizeKey = "size";
constexpr const char* kColumnsKeyPrefix = "columns.";
// wider than any screen: a value past it is no width this program wrote
constexpr int kMaxPixels = 16384;
// a column narrower than this shows nothing of its header
constexpr int kMinColumnPixels = 24;

struct ListTable {
    const platform::ui::ListView* list;
    QTableView* table;
};

std::vector<ListTable> listTables(DialogWindow& window) {
    std::vector<ListTable> found;
    for (platform::ui::Control* c : window.model().allControls())
        if (auto* list = dynamic_cast<const platform::ui::ListView*>(c))
            if (auto* table = qobject_cast<QTableView*>(window.widgetFor(c->id()))) found.push_back({list, table});
    return found;
}

std::string sectionOf(DialogWindow& window) { return kSectionPrefix + window.model().className(); }
std::string columnsKey(const ListTable& t) { return kColumnsKeyPrefix + std::to_string(t.list->id()); }

// "a,b,c" as numbers from 0 to kMaxPixels; nothing when any item is not one.
std::optional<std::vector<int>> numbers(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<int> values;
    const char* at = text->data();
    const char* end = at + text->size();
    while (at < end) {
        int value = 0;
        auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || value < 0 || value > kMaxPixels || (next < end && *next != ',')) return std::nullopt;
        values.push_back(value);
        at = next < end ? next + 1 : next;
    }
    return values;
}

std::string joined(const std::vector<int>& values) {
    std::string text;
    for (int v : values) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

// The room a table needs beside its columns: its frame and a vertical scroll bar.
int chrome(QTableView* table) { return 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width(); }

int columnsWidth(QTableView* table) {
    int total = 0;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c)) total += table->columnWidth(c);
    return total;
}

// The user's widths where the dialog shows the column; a hidden column stays hidden.
void restoreWidths(const ListTable& t, const std::vector<int>& widths) {
    if (widths.size() != t.list->columns.size()) return;
    for (std::size_t c = 0; c < widths.size(); ++c)
        if (t.list->columns[c].width > 0 && widths[c] > 0) t.table->setColumnWidth(static_cast<int>(c), widths[c]);
}

// The widest columns give way first: every column wider than a cap is cut to
// it, the cap as high as room allows, so narrow columns keep their texts whole.
void capColumns(QTableView* table, int room) {
    std::vector<int> widths;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c)) widths.push_back(table->columnWidth(c));
    std::sort(widths.begin(), widths.end());
    const int count = static_cast<int>(widths.size());
    int cap = 0, narrower = 0;  // narrower: the width of the columns below the cap
    for (int i = 0; i < count; ++i) {
        cap = (room - narrower) / (count - i);
        if (cap <= widths[static_cast<std::size_t>(i)]) break;
        narrower += widths[static_cast<std::size_t>(i)];
    }
    cap = std::max(cap, kMinColumnPixels);
    for (int c = 0; c < table->model()->columnCount(); ++c)
        if (!table->isColumnHidden(c) && table->columnWidth(c) > cap) table->setColumnWidth(c, cap);
}

// Wide enough for every column, as far as the screen goes; where even that is
// too narrow the widest columns give way, so none lies beyond the edge.
void fitColumns(DialogWindow& window, const std::vector<ListTable>& tables, int roomWidth) {
    // the window is not shown yet: its layout places the list at the size it has now
    window.layout()->invalidate();
    window.layout()->activate();
    int wanted = window.width();
    for (const auto& t : tables) {
        int beside = window.width() - t.table->width();  // what the window holds beside the list
        wanted = std::max(wanted, beside + columnsWidth(t.table) + chrome(t.table));
    }
    int width = std::min(wanted, roomWidth);
    for (const auto& t : tables) {
        int room = width - (window.width() - t.table->width()) - chrome(t.table);
        if (columnsWidth(t.table) > room && room > 0) capColumns(t.table, room);
    }
    if (width > window.width()) window.resize(width, window.height());
}

}  // namespace

void WindowMemory::restore(DialogWindow& window) const {
    const std::vector<ListTable> tables = listTables(window);
    if (tables.empty()) return;
    for (const auto& t : tables) t.table->horizontalHeader()->setStretchLastSection(true);  // a wider window, a wider list
    const QRect room = window.screen() ? window.screen()->availableGeometry() : QRect(0, 0, kMaxPixels, kMaxPixels);
    const auto kept = m_path.empty() ? platform::ProfileFile() : platform::ProfileFile::Load(m_path);
    const std::string section = sectionOf(window);
    for (const auto& t : tables)
        if (auto widths = numbers(kept.get(section, columnsKey(t)))) restoreWidths(t, *widths);
    auto size = numbers(kept.get(section, kSizeKey));
    if (size && size->size() == 2 && (*size)[0] > 0 && (*size)[1] > 0) {
        window.resize(std::min((*size)[0], room.width()), std::min((*size)[1], room.height()));
        return;
    }
    fitColumns(window, tables, room.width());
}

void WindowMemory::save(DialogWindow& window) const {
    const std::vector<ListTable> tables = listTables(window);
    if (m_path.empty() || tables.empty()) return;
    const QSize size = window.isMaximized() || window.isFullScreen() ? window.normalGeometry().size() : window.size();
    const std::string section = sectionOf(window);
    bool saved = platform::UpdateSettingsFile(m_path, [&](platform::ProfileFile& file) {
        bool set = file.set(section, kSizeKey, joined({size.width(), size.height()}));
        for (const auto& t : tables) {
            std::vector<int> widths;
            for (int c = 0; c < t.table->model()->columnCount(); ++c)
                widths.push_back(t.table->isColumnHidden(c) ? 0 : t.table->columnWidth(c));
            set = set && file.set(section, columnsKey(t), joined(widths));
        }
        return set;
    });
    if (!saved) platform::WriteLog(__FILE__, __LINE__, "cannot keep the window's size in %s", m_path.c_str());
}

}  // namespace hosts::qt
