#pragma once
// Test helpers: the "Workbook" stream of a saved file as a list of raw
// records, read with the container alone, and little-endian field access.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace xlstest {

struct RawRecord {
    std::uint16_t type;
    std::size_t offset;  // of the record header in the stream
    std::vector<std::uint8_t> data;

    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(data.at(at) | data.at(at + 1) << 8); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | std::uint32_t(u16(at + 2)) << 16; }
};

std::vector<std::uint8_t> ReadWorkbookStream(const std::string& path);
std::vector<RawRecord> WalkRecords(std::span<const std::uint8_t> stream);
std::vector<RawRecord> RecordsOfType(const std::vector<RawRecord>& records, std::uint16_t type);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace xlstest
