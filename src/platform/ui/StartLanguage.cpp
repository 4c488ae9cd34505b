/*
 * Picks the language a run starts in. Decide reads the saved choice from the settings file and,
 * only when that gives None, falls back to the locale variables. It stores the result for Chosen
 * and applies it to the two process-wide flags. Save writes zh or en through UpdateSettingsFile
 * and Saved reads them back, so those two texts are the only values that round-trip.
 */
#include "platform/ui/StartLanguage.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/ProfileFile.h"
#include "platform/SettingsFile.h"
#include "platform/ui/UiLanguage.h"

namespace platform::ui {
namespace {

// These are the only two values Save writes and Saved recognises; any other text under the key
// reads back as None.
constexpr const char* kChineseValue = "zh";
constexpr const char* kEnglishValue = "en";

// Atomic so Chosen can be read from any thread; it stays None until Decide runs.
std::atomic<LanguageChoice> g_chosen{LanguageChoice::None};

// A variable counts only when present and non-empty, so LANG= falls through to the next one.
bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

LanguageChoice StartLanguage::OfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // LC_ALL wins, then LC_MESSAGES, then LANG; e.g. LC_ALL unset, LC_MESSAGES empty and
    // LANG=zh_CN.UTF-8 picks LANG.
    const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : isSet(lang) ? lang : nullptr;
    if (locale == nullptr) return LanguageChoice::None;
    std::string_view name(locale);
    // On a one-letter name substr just returns that letter, so a bare C is caught by the first
    // test and C.UTF-8 by the second.
    if (name == "C" || name.substr(0, 2) == "C." || name == "POSIX") return LanguageChoice::None;
    // Only the first two characters decide: zh_TW is Chinese, de_DE and en_US are English.
    return name.substr(0, 2) == "zh" ? LanguageChoice::Chinese : LanguageChoice::English;
}

LanguageChoice StartLanguage::Saved(const std::string& settingsPath) {
    auto value = ProfileFile::Load(settingsPath).get(kSettingsSection, kSettingsKey);
    if (value == kChineseValue) return LanguageChoice::Chinese;
    if (value == kEnglishValue) return LanguageChoice::English;
    return LanguageChoice::None;
}

bool StartLanguage::Save(const std::string& settingsPath, LanguageChoice choice) {
    // None has no stored form, so nothing is written and false is returned.
    if (choice == LanguageChoice::None) return false;
    const char* value = choice == LanguageChoice::Chinese ? kChineseValue : kEnglishValue;
    return UpdateSettingsFile(settingsPath, [value](ProfileFile& file) { return file.set(kSettingsSection, kSettingsKey, value); });
}

LanguageChoice StartLanguage::Decide(const std::string& settingsPath) {
    LanguageChoice choice = Saved(settingsPath);
    // A valid saved choice overrides the locale; the environment is read only when nothing usable
    // was saved.
    if (choice == LanguageChoice::None)
        choice = OfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    g_chosen = choice;
    Apply(choice);
    return choice;
}

LanguageChoice StartLanguage::Chosen() { return g_chosen.load(); }

void StartLanguage::Apply(LanguageChoice choice) {
    // None keeps the flags as they start
    UiLanguage = choice == LanguageChoice::Chinese ? 1 : 0;
    EnglishWindowTexts = choice == LanguageChoice::English;
}

}  // namespace platform::ui
