/*
 * Defines both language flags: English messages, Chinese window texts at start.
 */
#include "platform/ui/UiLanguage.h"

namespace platform::ui {

std::atomic<int> UiLanguage{0};
std::atomic<bool> EnglishWindowTexts{false};

}  // namespace platform::ui
