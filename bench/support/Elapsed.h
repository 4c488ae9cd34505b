#pragma once
// The clock every benchmark times its own work with.
#include <chrono>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace benchsupport
