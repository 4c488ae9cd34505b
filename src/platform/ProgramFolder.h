#pragma once
#include <string>

namespace platform {

// The program folder (Timer.ini, per-device folders): the given folder when
// not empty, else the executable's folder when it is writable and not under
// /usr, else $XDG_DATA_HOME/devmgr (~/.local/share/devmgr), made when missing.
// An empty given folder means the one set by SetProgramFolder, if any.
std::string ProgramFolder(const std::string& given = {});

// The folder the --program-dir option names, for the whole process.
void SetProgramFolder(std::string folder);

}  // namespace platform
