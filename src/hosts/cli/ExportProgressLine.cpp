/*
 * Builds a progress callback that redraws one terminal line with a carriage return, only when the
 * whole percentage changes, and erases the line once every announced byte has arrived.
 */
#include "hosts/cli/ExportProgressLine.h"

#include <unistd.h>

namespace hosts::cli {

command::ExportProgress ExportProgressLine(std::FILE* out) {
    if (::isatty(::fileno(out)) != 1) return {};
    return [out, shown = -1](std::uint64_t received, std::uint64_t announced) mutable {
        // Zero announced bytes counts as done; 3 of 8 bytes gives 300 / 8 = 37 percent.
        int percent = announced == 0 ? 100 : static_cast<int>(received * 100 / announced);
        if (percent == shown) return;
        shown = percent;
        std::fprintf(out, "\rexport: %llu of %llu bytes (%d%%)", static_cast<unsigned long long>(received),
                     static_cast<unsigned long long>(announced), percent);
        if (received >= announced) std::fprintf(out, "\r\033[K");
        std::fflush(out);
    };
}

}  // namespace hosts::cli
