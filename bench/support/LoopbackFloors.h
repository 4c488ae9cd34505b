#pragma once
// What a transfer over loopback is measured against: a plain copy of the same
// bytes, and the bare stop-and-wait exchange of the same packets.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "bench/support/Elapsed.h"

namespace benchsupport {

// size bytes sent over a fresh loopback connection to a thread that reads and
// drops them, until that thread has seen the end.
double PlainCopySeconds(std::size_t size);

// size bytes sent in packets of packet bytes over loopback, each waiting for a
// 6-byte answer from a thread that reads the packet whole and drops it. Nothing
// is read from or written to a file, and no frame is built or checked.
double StopAndWaitSeconds(std::size_t size, std::size_t packet);

// Runs transfer (which returns its own seconds), the plain copy and, when
// packet is not 0, the stop-and-wait floor in every iteration, and reports the
// rates and the ratios. Loopback round trips on a virtual machine vary
// several-fold from one second to the next, so a ratio is taken within each
// iteration, between runs that follow each other, and the median of those is
// reported.
void MeasureAgainstFloors(benchmark::State& state, std::size_t size, const std::function<double()>& transfer,
                          std::size_t packet = 0);

}  // namespace benchsupport
