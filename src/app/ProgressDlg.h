#pragma once
// The busy dialog's model: a bar that steps every tick while an operation the
// user cannot cancel runs. Hosts draw it; this class holds its state.
#include <string>

#include "platform/ui/UiHost.h"

namespace app {

using platform::ui::BusyMode;

// Dialog 129 and its controls.
inline constexpr int kProgressDialogId = 129;
inline constexpr int kProgressTextId = 1008;
inline constexpr int kProgressBarId = 1006;

class ProgressDlg {
public:
    static constexpr int kDefaultRange = 30;

    // A range of 0 means the default range. Title and text take the language
    // current at construction, as the dialog sets them once when it opens.
    ProgressDlg(int range, BusyMode mode);

    int range() const { return m_range; }
    int position() const { return m_position; }
    BusyMode mode() const { return m_mode; }
    const std::string& title() const { return m_title; }
    const std::string& text() const { return m_text; }
    int timerId() const;
    int stepsPerTick() const;

    // One timer tick: the position advances and wraps to 0 at the range.
    void tick();
    // One timer tick of work that may know its size: with a measure the bar
    // and the text show it, without one the bar steps.
    void tick(const platform::ui::BusyProgress& progress);

private:
    int m_range;
    int m_position = 0;
    BusyMode m_mode;
    std::string m_title;
    std::string m_text;
};

}  // namespace app
