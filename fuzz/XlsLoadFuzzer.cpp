// Any bytes loaded as a workbook file, then saved again when they loaded.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <span>
#include <string>

#include "export/SpreadsheetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    xls::SpreadsheetFile book;
    if (!book.LoadMemory(std::span(data, size))) return 0;
    // a loaded workbook must also be one that can be written
    static const struct Scratch {
        std::string path = "/tmp/xls-load-fuzz-" + std::to_string(::getpid()) + ".xls";
        ~Scratch() { std::remove(path.c_str()); }
    } scratch;
    book.SaveToFile(scratch.path);
    return 0;
}
