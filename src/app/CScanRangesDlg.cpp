/*
 * Edits a copy of the scan ranges in a modal dialog. Add and remove change only the in-memory
 * ScanRanges, and the list is redrawn from it after each change. Only Save writes the ranges to
 * the settings path, and only a successful save closes the dialog with IDOK. The caller reads
 * ranges() after OK.
 */
#include "app/CScanRangesDlg.h"

#include "platform/ui/UiLanguage.h"

namespace app {

namespace ui = platform::ui;
using ui::tr;

CScanRangesDlg::CScanRangesDlg(ui::UiHost& host, platform::ScanRanges ranges, std::string settingsPath)
    : Dialog(host, "CScanRangesDlg", kScanRangesDialog, "网段"),
      m_ranges(std::move(ranges)),
      m_settingsPath(std::move(settingsPath)) {
    m_list = &add<ui::ComboBox>(kRangeList, true);
    m_edit = &add<ui::Edit>(kRangeEdit);
    add<ui::Button>(kAddRangeButton, "添加");
    add<ui::Button>(kRemoveRangeButton, "删除");
    add<ui::StaticText>(kRangeHint, "A.B.C.D/N (N≥16), A.B.C.D-E.F.G.H, A.B.C.D");
    add<ui::Button>(ui::IDOK, "保存");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({
        ui::row({kRangeList, ui::column({kRemoveRangeButton, ui::stretch()})}),
        ui::row({kRangeEdit, kAddRangeButton}),
        kRangeHint,
        ui::buttons({ui::IDOK, ui::IDCANCEL}),
    });

    // The resource texts are Chinese, so when the language is not Chinese the caption and button
    // labels are replaced at Init.
    on(ui::Event::Init, [this] {
        if (!ui::chinese()) {
            setCaption("Ranges");
            find(kAddRangeButton)->text = "Add";
            find(kRemoveRangeButton)->text = "Remove";
            find(ui::IDOK)->text = "Save";
            find(ui::IDCANCEL)->text = "Cancel";
        }
        showList(-1);
    });
    on(kAddRangeButton, ui::Event::Clicked, [this] { onAdd(); });
    on(kRemoveRangeButton, ui::Event::Clicked, [this] { onRemove(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onSave(); });
}

void CScanRangesDlg::showList(int select) {
    m_list->setItems(m_ranges.texts(), select);
    // Remove is disabled while there are no ranges, so onRemove runs only when at least one range
    // exists.
    find(kRemoveRangeButton)->enabled = !m_ranges.empty();
}

void CScanRangesDlg::onAdd() {
    std::string error;
    // When add rejects the text, its error is shown and the edit keeps what was typed, so the user
    // can correct it.
    if (!m_ranges.add(m_edit->text, error)) {
        messageBox(error);
        return;
    }
    m_edit->text.clear();
    // Selects the last entry; with three ranges after the add, that is index 2.
    showList(static_cast<int>(m_ranges.ranges().size()) - 1);
}

void CScanRangesDlg::onRemove() {
    std::string chosen = m_list->selectedText();
    if (chosen.empty()) {
        messageBox(tr("请选择要删除的网段", "Please select the range to remove"));
        return;
    }
    m_ranges.remove(chosen);
    showList(-1);
}

void CScanRangesDlg::onSave() {
    // A failed save leaves the dialog open, so the user's edits are not lost.
    if (!m_ranges.save(m_settingsPath)) {
        messageBox(tr("无法保存到 ", "Cannot save to ") + m_settingsPath);
        return;
    }
    end(ui::IDOK);
}

}  // namespace app
