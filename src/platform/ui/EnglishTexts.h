#pragma once
// English for the Chinese texts the windows carry of their own (captions,
// labels, buttons, group and column titles), shown while EnglishWindowTexts is
// on. Run-time texts and messages choose their language where they are made.
#include <string>
#include <string_view>

namespace platform::ui {

// The English of a window's Chinese text; nullptr when there is none.
const char* EnglishText(std::string_view chinese);
// The text as the windows show it now: its English while EnglishWindowTexts is on and one is known.
std::string WindowText(std::string_view chinese);

}  // namespace platform::ui
