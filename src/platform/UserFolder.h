#pragma once
#include <string>

namespace platform {

enum class UserFolderKind {
    Data,   // $XDG_DATA_HOME, else ~/.local/share
    State,  // $XDG_STATE_HOME, else ~/.local/state
};

// The program's own folder inside the user's base folder of that kind
// ("<base>/devmgr"), made (mode 0700) when missing.
std::string UserFolder(UserFolderKind kind);

}  // namespace platform
