#pragma once
// A file written beside its final path under a temporary name and put in
// place only once complete: a failed write leaves neither a partial file nor a
// damaged earlier one behind. Created with the mode the user's umask gives.
#include <cstddef>
#include <string>

namespace platform {

// Whose path it is decides what a symlink, a FIFO or a device there means.
enum class OutputPath {
    // A path the user gave: a symlink is written through (its final target is
    // replaced, the new file made beside it); a FIFO or a device is written
    // straight into, as a shell's redirection would.
    UserChosen,
    // A name the program makes in its own folder: whatever is there is
    // replaced by a regular file, never followed.
    ProgramOwn,
};

class ReplacingFile {
public:
    // Creates the temporary file (or opens the FIFO or device); ok() tells
    // whether that worked, reason() why not.
    explicit ReplacingFile(std::string path, OutputPath kind = OutputPath::UserChosen);
    ~ReplacingFile();  // removes the temporary file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool ok() const { return m_fd >= 0; }
    // False once any write failed; later writes do nothing.
    bool write(const void* data, std::size_t size);
    // Closes and renames the file to its path; false when that or any write failed.
    bool commit();

    // The errno of the first failure (0: none), and its text.
    int error() const { return m_error; }
    std::string reason() const;

private:
    bool fail();  // records errno, returns false

    std::string m_path;      // where the file goes: the user's path, or its symlink's target
    std::string m_tempPath;  // empty when writing straight into a FIFO or device
    int m_fd = -1;
    int m_error = 0;
    bool m_failed = false;
    bool m_committed = false;
};

}  // namespace platform
