#include "platform/ui/UiLanguage.h"

namespace platform::ui {

std::atomic<int> UiLanguage{0};

}  // namespace platform::ui
