/*
 * A caller's write queues its buffer and blocks only while kBytesWaitingMax or more bytes are
 * waiting. The thread in run takes pieces from the front in order, writes them with the mutex
 * released, and returns their buffers to the spare list. m_finishing ends the thread once the
 * queue is empty, or at once when m_discard is set. commit first drains the queue, while the
 * destructor drops the queue.
 */
#include "platform/WriteBehindFile.h"

namespace platform {
namespace {

// Buffers kept for reuse; more would only hold memory.
constexpr std::size_t kSpareMax = 8;

}  // namespace

WriteBehindFile::WriteBehindFile(std::string path) : m_file(std::move(path)) {
    // The thread is started only for a file that opened, so write and commit, which test
    // joinable(), return false otherwise.
    if (m_file.ok()) m_writer = std::thread([this] { run(); });
}

WriteBehindFile::~WriteBehindFile() { stopWriter(true); }

bool WriteBehindFile::write(std::string buffer, std::size_t offset, std::size_t size) {
    // The range test subtracts rather than adding offset and size, so a huge size cannot wrap
    // around and pass.
    if (!m_writer.joinable() || offset > buffer.size() || size > buffer.size() - offset) return false;
    std::unique_lock lock(m_mutex);
    // The wait is for the total to drop below the limit, not for room for this piece: with one
    // byte under 4 MiB waiting, a 1 MiB piece is still taken.
    m_wake.wait(lock, [this] { return m_bytesWaiting < kBytesWaitingMax || m_failed; });
    if (m_failed) return false;
    m_bytesWaiting += size;
    m_waiting.push_back({std::move(buffer), offset, size});
    m_wake.notify_all();
    return true;
}

std::string WriteBehindFile::spareBuffer() {
    std::lock_guard lock(m_mutex);
    if (m_spare.empty()) return {};
    std::string buffer = std::move(m_spare.back());
    m_spare.pop_back();
    return buffer;
}

void WriteBehindFile::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
        // With discard set, the pieces still queued are dropped unwritten; without it, the loop
        // runs until the queue is empty.
        if (m_waiting.empty() || m_discard) return;
        Piece piece = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        // the file keeps its own failure: after one, later writes do nothing
        bool written = m_file.write(piece.buffer.data() + piece.offset, piece.size);
        lock.lock();
        // Once set, m_failed makes every later write return false, and the notify below also wakes
        // writers blocked on the limit.
        if (!written) m_failed = true;
        m_bytesWaiting -= piece.size;
        // kept at its size: filling it again needs no zeroing first
        if (m_spare.size() < kSpareMax) m_spare.push_back(std::move(piece.buffer));
        m_wake.notify_all();
    }
}

void WriteBehindFile::stopWriter(bool discard) {
    if (!m_writer.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_discard = discard;
    }
    m_wake.notify_all();
    // join comes after the lock is released, because run needs the lock to see m_finishing.
    m_writer.join();
}

bool WriteBehindFile::commit() {
    if (!m_writer.joinable()) return false;
    // Passing false makes run write every queued piece before the file is committed; the
    // destructor's later stopWriter returns at once because the thread is already joined.
    stopWriter(false);
    return m_file.commit();
}

}  // namespace platform
