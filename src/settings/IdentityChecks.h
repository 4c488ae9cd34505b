#pragma once
// Checks and transforms shared by the identity dialogs.
#include <string>
#include <string_view>

#include "platform/ui/UiHost.h"

namespace settings {

// False, after telling the user, when the text holds one of , < > ? * | \ / :
// Text is UTF-8, so no byte of a Chinese character is mistaken for one of them.
bool CheckNameChars(const std::string& text, platform::ui::UiHost& host);

// "rovhsh_" followed by the MD5 digest of the text's bytes in 32 lower-case
// hexadecimal digits: what devices that expect digests compare against.
std::string PasswordDigest(std::string_view text);

}  // namespace settings
