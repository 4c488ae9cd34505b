#pragma once
// How a window with lists opens and what it keeps between runs. The first time
// it is wide enough for every column of its lists, as far as the screen allows
// (columns narrowed alike where even the screen is too narrow); then the size
// and column widths the user left, per dialog class in the settings file:
// [window.CLASS] size=W,H and columns.ID=W0,W1,... (pixels; 0 a hidden column).
#include <string>

namespace hosts::qt {

class DialogWindow;

class WindowMemory {
public:
    // settingsPath empty: windows fit their columns and nothing is kept.
    explicit WindowMemory(std::string settingsPath = {}) : m_path(std::move(settingsPath)) {}

    // Before the window shows, once its opening has set the columns.
    void restore(DialogWindow& window) const;
    // When it has closed.
    void save(DialogWindow& window) const;

private:
    std::string m_path;
};

}  // namespace hosts::qt
