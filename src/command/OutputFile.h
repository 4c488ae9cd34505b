#pragma once
// A file received from a device, written beside its final path under a
// temporary name and put in place only once complete: a failed transfer
// leaves neither a partial file nor a damaged earlier one behind.
#include <cstddef>
#include <string>

namespace command {

class OutputFile {
public:
    // Creates the temporary file; ok() tells whether that worked.
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    bool write(const void* data, std::size_t size);
    // Flushes and renames the file to its path; false when that fails.
    bool commit();

private:
    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_committed = false;
};

}  // namespace command
