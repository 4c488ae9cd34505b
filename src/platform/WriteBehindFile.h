#pragma once
// A ReplacingFile written by a thread of its own: the caller hands over the
// buffer its bytes are in, so a receiver takes its next packet while the last
// ones go to the disk, and nothing is copied on the way. At most a few MiB
// wait at any time; a caller that is faster than the disk waits for it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ReplacingFile.h"

namespace platform {

class WriteBehindFile {
public:
    static constexpr std::size_t kBytesWaitingMax = 4 << 20;

    explicit WriteBehindFile(std::string path);
    ~WriteBehindFile();  // the file is removed unless committed
    WriteBehindFile(const WriteBehindFile&) = delete;
    WriteBehindFile& operator=(const WriteBehindFile&) = delete;

    bool ok() const { return m_file.ok(); }
    // Queues bytes [offset, offset + size) of buffer. False once a disk write
    // has failed (seen a few writes late at worst).
    bool write(std::string buffer, std::size_t offset, std::size_t size);
    // The buffer of an earlier write, its old bytes still in it, to fill again
    // (an empty one if none is back yet).
    std::string spareBuffer();
    // Waits for the disk writes and puts the file in place; false when any
    // write or the rename failed.
    bool commit();

private:
    struct Piece {
        std::string buffer;
        std::size_t offset = 0, size = 0;
    };
    void run();
    void stopWriter(bool discard);

    ReplacingFile m_file;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Piece> m_waiting;
    std::size_t m_bytesWaiting = 0;
    std::vector<std::string> m_spare;
    bool m_finishing = false;
    bool m_discard = false;
    bool m_failed = false;
    std::thread m_writer;
};

}  // namespace platform
