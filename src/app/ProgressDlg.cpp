/*
 * Holds the busy dialog's state. A per-mode table supplies the titles, texts, timer id and step
 * size. Each tick either steps the bar around its range or, when the work reports a size, sets the
 * bar to the share done and rewrites the text with the counts.
 */
#include "app/ProgressDlg.h"

#include <algorithm>

#include "platform/ui/UiLanguage.h"

namespace app {
namespace {

struct ModeTexts {
    BusyMode mode;
    const char* chineseTitle;
    const char* chineseText;
    const char* englishTitle;
    const char* englishText;
    int timerId;
    int stepsPerTick;
};

constexpr ModeTexts kModes[] = {
    {BusyMode::Search, "搜索设备", "正在搜索,请等待......", "Searching devices", "Searching devices,please wait....", 1126, 1},
    {BusyMode::SetDefault, "恢复默认值设置", "恢复默认值中,请等待......", "Set Default", "Set Default,please wait....", 1130, 2},
    {BusyMode::Import, "导入数据", "正在导入数据中,请等待......", "Importing", "Importing,please wait....", 1130, 2},
};

const ModeTexts& textsOf(BusyMode mode) {
    for (const ModeTexts& m : kModes)
        if (m.mode == mode) return m;
    // A mode missing from the table falls back to the first entry instead of failing.
    return kModes[0];
}

}  // namespace

ProgressDlg::ProgressDlg(int range, BusyMode mode) : m_range(range == 0 ? kDefaultRange : range), m_mode(mode) {
    const ModeTexts& t = textsOf(mode);
    m_title = platform::ui::tr(t.chineseTitle, t.englishTitle);
    m_text = platform::ui::tr(t.chineseText, t.englishText);
}

int ProgressDlg::timerId() const { return textsOf(m_mode).timerId; }
int ProgressDlg::stepsPerTick() const { return textsOf(m_mode).stepsPerTick; }

void ProgressDlg::tick(const platform::ui::BusyProgress& progress) {
    // A total of 0 means the size is unknown, so the bar only steps; this also keeps the division
    // below from dividing by zero.
    if (progress.total == 0) return tick();
    std::uint64_t done = std::min(progress.done, progress.total);
    // done is clamped so the bar never passes the range; with range 30 and 250 of 1000 asked, 7500
    // / 1000 gives position 7 (the 64-bit product keeps large totals exact).
    m_position = static_cast<int>(done * static_cast<std::uint64_t>(m_range) / progress.total);
    m_text = platform::ui::tr("正在扫描网段,已询问 ", "Scanning address ranges, asked ") + std::to_string(done) + " / " +
             std::to_string(progress.total) + platform::ui::tr(" 个地址......", " addresses....");
}

void ProgressDlg::tick() {
    // Steps one at a time so the wrap applies at each step: range 30, position 29, two steps per
    // tick ends at 1.
    for (int i = 0; i < stepsPerTick(); ++i) m_position = (m_position + 1) % m_range;
}

}  // namespace app
