#pragma once
#include <stdexcept>
#include <string>

namespace platform {

enum class UserFolderKind {
    Data,   // $XDG_DATA_HOME, else ~/.local/share
    State,  // $XDG_STATE_HOME, else ~/.local/state
};

// No folder of the user's own can be had: neither base variable is set, or the
// folder there belongs to someone else or can be written by others. what()
// names the folder (or the variables) and what to do.
class UserFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's own folder inside the user's base folder of that kind
// ("<base>/devmgr"), made (mode 0700) when missing. Throws UserFolderError
// rather than use a folder another user could have made or can change.
std::string UserFolder(UserFolderKind kind);

}  // namespace platform
