#pragma once
// How far a file transfer has got, for a progress display. Called on the
// transferring thread; done never decreases and ends at total on success.
#include <cstdint>
#include <functional>

namespace command {

using TransferProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

}  // namespace command
