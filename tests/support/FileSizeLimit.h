#pragma once
// A disk that fills up after N bytes: work runs in a child process whose
// files cannot grow past the limit, so writes fail there as on a full disk.
#include <cstddef>
#include <functional>

namespace testsupport {

// Runs work in a forked child with every file it writes capped at
// limitBytes; returns what work returned (false also when the child died).
bool RunWithFileSizeLimit(std::size_t limitBytes, const std::function<bool()>& work);

}  // namespace testsupport
