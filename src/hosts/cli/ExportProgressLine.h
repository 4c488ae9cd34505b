#pragma once
// The line an export draws on a terminal while a file of many megabytes
// arrives: bytes so far, the size announced and the share done.
#include <cstdio>

#include "command/TcpExport.h"

namespace hosts::cli {

// Draws on out when it is a terminal; an empty function otherwise, so
// scripts reading standard error see no control characters.
command::ExportProgress ExportProgressLine(std::FILE* out);

}  // namespace hosts::cli
