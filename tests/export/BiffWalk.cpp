/*
 * Test helpers that read a saved file without the spreadsheet loader. ReadWorkbookStream pulls the
 * "Workbook" stream out through the container alone, WalkRecords splits it at each 4-byte
 * little-endian type and size header, and RecordsOfType filters that list. ReadBytes and
 * WriteBytes move whole files in binary mode.
 */
#include "BiffWalk.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "export/CompoundDocument.h"

namespace xlstest {

std::vector<std::uint8_t> ReadWorkbookStream(const std::string& path) {
    xls::CompoundDocument doc;
    std::vector<std::uint8_t> stream;
    if (!doc.Open(path) || !doc.ReadStream("Workbook", stream)) throw std::runtime_error("no Workbook stream in " + path);
    return stream;
}

std::vector<RawRecord> WalkRecords(std::span<const std::uint8_t> stream) {
    std::vector<RawRecord> out;
    // A tail shorter than a header is left unread; a 22-byte stream holding one record of 4 + 16
    // bytes yields that record and ignores the last 2.
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        std::uint16_t type = static_cast<std::uint16_t>(stream[pos] | stream[pos + 1] << 8);
        std::size_t size = stream[pos + 2] | stream[pos + 3] << 8;
        // A size running past the end throws instead of being cut short, so a test fails on a
        // malformed stream.
        if (pos + 4 + size > stream.size()) throw std::runtime_error("record past the stream");
        out.push_back({type, pos, std::vector<std::uint8_t>(stream.begin() + pos + 4, stream.begin() + pos + 4 + size)});
        pos += 4 + size;
    }
    return out;
}

std::vector<RawRecord> RecordsOfType(const std::vector<RawRecord>& records, std::uint16_t type) {
    std::vector<RawRecord> out;
    for (const RawRecord& r : records)
        if (r.type == type) out.push_back(r);
    return out;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace xlstest
