#pragma once
// Which of the requests a configured fault matches it takes.
#include <algorithm>
#include <atomic>
#include <vector>

namespace devsim {

// An empty list means every request.
template <class T>
bool FaultMatches(const std::vector<T>& only, const T& what) {
    return only.empty() || std::find(only.begin(), only.end(), what) != only.end();
}

// Spares the first `after` matching requests, then takes `times` of them
// (negative: every one). A service's connection threads share one gate.
class FaultGate {
public:
    bool take(int after, int times) {
        if (after > 0 && m_spared.fetch_add(1) < after) return false;
        return times < 0 || m_used.fetch_add(1) < times;
    }

private:
    std::atomic<int> m_spared{0};
    std::atomic<int> m_used{0};
};

}  // namespace devsim
