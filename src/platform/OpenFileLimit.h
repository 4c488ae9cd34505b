#pragma once
// A run over a thousand devices holds a few descriptors for each at once; the
// usual soft limit of 1024 would fail the devices past it.
namespace platform {

// Raises the soft limit of open files to the hard limit; false when it cannot.
bool RaiseOpenFileLimit();

}  // namespace platform
