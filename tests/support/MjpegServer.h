#pragma once
// A camera of a test's own that says what it likes: an HTTP server on
// 127.0.0.1 sending one JPEG picture again and again as MJPEG
// (multipart/x-mixed-replace), to one connection at a time, until it is
// destroyed or a bounded number of pictures has gone out.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class MjpegServer {
public:
    explicit MjpegServer(std::vector<std::uint8_t> picture,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(40));
    ~MjpegServer();
    MjpegServer(const MjpegServer&) = delete;
    MjpegServer& operator=(const MjpegServer&) = delete;

    // http://127.0.0.1:PORT/video.mjpg
    std::string url() const;
    int connections() const { return m_connections; }

private:
    void serve();
    void serveOne(int connection);

    std::vector<std::uint8_t> m_picture;
    std::chrono::milliseconds m_interval;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// An 8-bit grey baseline JPEG whose frame header declares width x height. Its
// scan holds four flat blocks (16 x 16 pixels, coded with the default Huffman
// tables that MJPEG leaves out), so only a 16 x 16 picture is whole: a larger
// one is a picture that a decoder must refuse or size its buffers for. Comment
// segments before the frame header make it as large as a flat picture of that
// size would be (16000 x 16000: about 1 MB).
std::vector<std::uint8_t> GreyJpeg(int width, int height);

}  // namespace testsupport
