#pragma once
#include "platform/DiscoverySettings.h"

namespace hosts::automation {

// devmgr --automation: the main window driven by JSON lines on standard input.
// Returns 0 after "quit" or the end of the input, 1 when the main window was closed.
int RunAutomation(const platform::CommonOptions& options);

}  // namespace hosts::automation
