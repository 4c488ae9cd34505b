#pragma once
// A file written beside its final path under a temporary name and put in
// place only once complete: a failed write leaves neither a partial file nor a
// damaged earlier one behind. Created with the mode the user's umask gives.
#include <cstddef>
#include <string>

namespace platform {

class ReplacingFile {
public:
    // Creates the temporary file; ok() tells whether that worked (errno says why not).
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    // False once any write failed; later writes do nothing.
    bool write(const void* data, std::size_t size);
    // Closes and renames the file to its path; false when that or any write failed.
    bool commit();

private:
    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    bool m_committed = false;
};

}  // namespace platform
