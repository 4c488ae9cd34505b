// Any bytes read as Timer.ini: a key set is read back, and the other
// sections' keys stay as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::ProfileFile profile = platform::ProfileFile::Parse(text);
    auto other = profile.get("Other", "UserTime");
    if (!profile.set("00A1B2C3D4E5", "UserTime", "1700000000")) std::abort();
    platform::ProfileFile again = platform::ProfileFile::Parse(profile.text());
    if (again.get("00a1b2c3d4e5", "usertime") != "1700000000") std::abort();
    if (text.size() <= platform::ProfileFile::kMaxBytes / 2 && again.get("Other", "UserTime") != other) std::abort();
    return 0;
}
