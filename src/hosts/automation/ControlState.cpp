/*
 * Builds the JSON object that the automation state op returns for one control. Fields common to
 * all controls come first, and then each control type the control matches by dynamic_cast adds its
 * own. List views give only the requested window of rows, and player panels can add the status of
 * the stream their player plays.
 */
#include "hosts/automation/ControlState.h"

#include <algorithm>

namespace hosts::automation {
namespace {

using namespace platform::ui;

// Lists the positions of the true flags; {false, true, true} gives [1, 2].
nlohmann::json indicesOf(const std::vector<bool>& flags) {
    nlohmann::json out = nlohmann::json::array();
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) out.push_back(i);
    return out;
}

// The stream a started player plays; null while the player is stopped.
nlohmann::json streamState(const PlayerPanel& panel, const video::PanelStreams& streams) {
    // A panel with no entry in streams gives null, as no player is playing for it.
    auto found = streams.find(&panel);
    if (found == streams.end()) return nullptr;
    const media::StreamStatus s = found->second->status();
    return {{"url", s.url},     {"kind", StreamKindName(panel.stream)}, {"state", media::stateName(s.state)},
            {"frames", s.frames}, {"fps", s.fps}, {"width", s.width}, {"height", s.height}, {"error", s.error}};
}

}  // namespace

nlohmann::json ControlState(const Control& c, RowRange range, const video::PanelStreams* streams) {
    nlohmann::json j = {{"kind", KindName(c.kind())}, {"text", c.text}, {"enabled", c.enabled}, {"visible", c.visible}};
    // The checks do not stop at the first match, so a control that is several of these types gets
    // the fields of each.
    if (auto* box = dynamic_cast<const CheckBox*>(&c)) {
        j["checked"] = box->checked;
        j["push_like"] = box->pushLike;
    }
    if (auto* combo = dynamic_cast<const ComboBox*>(&c)) {
        j["items"] = combo->items;
        j["selected"] = combo->selected;
    }
    if (auto* list = dynamic_cast<const ListView*>(&c)) {
        nlohmann::json columns = nlohmann::json::array();
        for (const auto& col : list->columns) columns.push_back({{"header", col.header}, {"width", col.width}});
        j["columns"] = columns;
        std::size_t total = list->rowCount();
        // The window is clamped to the rows that exist. With 10 rows, first 8 and count 5 give
        // rows 8 and 9; first 20 is clamped to 10 and gives no rows.
        std::size_t first = std::min(range.first, total);
        std::size_t end = first + std::min(range.count, total - first);
        nlohmann::json rows = nlohmann::json::array();
        for (std::size_t r = first; r < end; ++r) {
            nlohmann::json cells = nlohmann::json::array();
            for (std::size_t col = 0; col < list->columns.size(); ++col) cells.push_back(list->shownCell(r, col));
            rows.push_back(std::move(cells));
        }
        j["rows"] = std::move(rows);
        j["row_count"] = total;
        j["top_row"] = list->topRow;
        j["selected_rows"] = indicesOf(list->selectedRows);
        j["checked_rows"] = indicesOf(list->checkedRows);
        // The progress fields appear only when the list has a progress column, that is,
        // progressColumn is not negative.
        if (list->progressColumn >= 0) {
            j["progress_column"] = list->progressColumn;
            j["progress"] = list->progress;
        }
    }
    if (auto* slider = dynamic_cast<const Slider*>(&c)) {
        j["pos"] = slider->pos;
        j["range"] = {slider->minimum, slider->maximum};
    }
    if (auto* bar = dynamic_cast<const ProgressBar*>(&c)) {
        j["pos"] = bar->pos;
        j["range"] = {bar->minimum, bar->maximum};
    }
    if (auto* panel = dynamic_cast<const PlayerPanel*>(&c)) {
        j["channel"] = panel->channel;
        j["state"] = panel->stateName();
        j["enlarged"] = panel->enlarged;
        j["calls"] = panel->calls;
        j["rect"] = {panel->rect.left, panel->rect.top, panel->rect.right, panel->rect.bottom};
        j["address"] = panel->deviceAddress;
        j["video_port"] = panel->videoPort;
        // Without a streams map the stream field is left out rather than set to null.
        if (streams) j["stream"] = streamState(*panel, *streams);
    }
    if (auto* picker = dynamic_cast<const TimePicker*>(&c)) j["seconds"] = picker->seconds;
    if (auto* edit = dynamic_cast<const Edit*>(&c)) {
        j["password"] = edit->password;
        j["read_only"] = edit->readOnly;
        j["multi_line"] = edit->multiLine;
    }
    return j;
}

}  // namespace hosts::automation
