#pragma once
// The language a run starts in: the one the user last chose in the main window
// ([ui] language=zh|en in the settings file), else the desktop's locale. Decided
// once at start, for every face alike.
#include <string>

namespace platform::ui {

enum class LanguageChoice {
    None,     // C, POSIX or no locale: English messages over the windows' Chinese texts
    Chinese,
    English,
};

class StartLanguage {
public:
    static constexpr const char* kSettingsSection = "ui";
    static constexpr const char* kSettingsKey = "language";

    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
    // (nullptr: unset): zh* is Chinese, C, C.* and POSIX none, any other English.
    static LanguageChoice OfLocale(const char* lcAll, const char* lcMessages, const char* lang);
    // language= of the settings file at path; None when missing or neither zh nor en.
    static LanguageChoice Saved(const std::string& settingsPath);
    static bool Save(const std::string& settingsPath, LanguageChoice choice);

    // Chooses from the settings file and this process's locale, and sets the
    // language flags to match.
    static LanguageChoice Decide(const std::string& settingsPath);
    // What Decide chose (None before it ran), for the main window's opening.
    static LanguageChoice Chosen();
    // Sets UiLanguage and EnglishWindowTexts for the choice.
    static void Apply(LanguageChoice choice);
};

}  // namespace platform::ui
