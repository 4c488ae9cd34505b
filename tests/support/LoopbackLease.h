#pragma once
#include <string>

namespace testsupport {

// A loopback address (127.61.x.y) that no other process holds: simulated
// devices on it can use fixed ports such as 60005 while ctest runs tests in
// parallel. The lease is an flock held until the process ends.
std::string LeaseLoopbackAddress();

}  // namespace testsupport
