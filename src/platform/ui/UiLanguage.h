#pragma once
// The process-wide language flag: non-zero Chinese, zero English. It starts
// English; only the main window's language combo changes it.
#include <atomic>

namespace platform::ui {

extern std::atomic<int> UiLanguage;

inline bool chinese() { return UiLanguage.load() != 0; }

// The text of the current language.
inline const char* tr(const char* chineseText, const char* englishText) {
    return chinese() ? chineseText : englishText;
}

}  // namespace platform::ui
