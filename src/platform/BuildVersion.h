#pragma once

namespace platform {

// The project's version, with the git commit it was built from when built
// from a checkout: "7.0.10" or "7.0.10 (git 0123456789ab)".
const char* BuildVersion();

}  // namespace platform
