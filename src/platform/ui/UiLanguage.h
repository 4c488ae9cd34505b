#pragma once
// The process-wide language flag: non-zero Chinese, zero English. It starts
// English; the start language (StartLanguage) and the main window's language
// combo change it.
#include <atomic>

namespace platform::ui {

extern std::atomic<int> UiLanguage;

// Whether the windows' own texts (captions, labels, buttons, group and column
// titles) are shown in English. Off until English is chosen: with no language
// chosen the windows keep their Chinese texts while messages come out in English.
extern std::atomic<bool> EnglishWindowTexts;

inline bool chinese() { return UiLanguage.load() != 0; }

// The text of the current language.
inline const char* tr(const char* chineseText, const char* englishText) {
    return chinese() ? chineseText : englishText;
}

}  // namespace platform::ui
