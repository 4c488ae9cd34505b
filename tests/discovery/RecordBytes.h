#pragma once
// Builds "pc scan" reply bytes field by field at their wire offsets, written
// here apart from the code under test so that a wrong offset there shows.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class RecordBytes {
public:
    RecordBytes() : m_bytes(404, 0) {}
    RecordBytes& text(std::size_t offset, const std::string& value);
    RecordBytes& int32(std::size_t offset, std::int32_t value);
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

    // The common fields by name.
    RecordBytes& mac(const std::string& v) { return text(0, v); }
    RecordBytes& deviceNumber(const std::string& v) { return text(96, v); }
    RecordBytes& version(const std::string& v) { return text(72, v); }
    RecordBytes& versionPrefix(const std::string& v) { return text(324, v); }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace testsupport
