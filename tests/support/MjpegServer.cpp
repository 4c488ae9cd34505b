#include "support/MjpegServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {
namespace {

// JPEG markers, ITU-T T.81 B.1.1.3
constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kDqt = 0xDB, kSof0 = 0xC0, kSos = 0xDA, kCom = 0xFE;
constexpr std::size_t kMaxSegment = 65533;  // a segment's body: its 16-bit length counts itself
constexpr const char* kBoundary = "frame";
// A bound on what one server sends, so a test that forgets it stops anyway.
constexpr int kMaxPictures = 2000;
constexpr int kPollMs = 50;

void marker(std::vector<std::uint8_t>& out, std::uint8_t code, const std::vector<std::uint8_t>& body) {
    const std::size_t length = body.size() + 2;  // the length field counts itself
    out.insert(out.end(), {0xFF, code, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
    out.insert(out.end(), body.begin(), body.end());
}

bool sendAll(int socket, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const long sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> GreyJpeg(int width, int height) {
    std::vector<std::uint8_t> out = {0xFF, kSoi};
    // Decoders take a picture only from a file of some size for it (FFmpeg: a quarter byte per
    // 8x8 block, as a flat real picture would have): comments make up the difference.
    const std::size_t least = static_cast<std::size_t>((width + 7) / 8) * static_cast<std::size_t>((height + 7) / 8) / 4;
    while (out.size() < least) marker(out, kCom, std::vector<std::uint8_t>(std::min(kMaxSegment, least - out.size()), ' '));
    std::vector<std::uint8_t> table = {0x00};  // 8-bit entries, table 0
    table.insert(table.end(), 64, 1);
    marker(out, kDqt, table);
    // 8 bits, height, width, one component: id 1, sampling 1x1, table 0  (B.2.2)
    marker(out, kSof0,
           {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
            static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1, 0x11, 0});
    // one component, Huffman tables 0/0, spectral selection 0..63, no approximation  (B.2.3)
    marker(out, kSos, {1, 1, 0x00, 0, 63, 0});
    // four blocks, each DC difference 0 ("00") and end of block ("1010")  (K.3.1)
    out.insert(out.end(), {0x28, 0xA2, 0x8A});
    out.insert(out.end(), {0xFF, kEoi});
    return out;
}

MjpegServer::MjpegServer(std::vector<std::uint8_t> picture, std::chrono::milliseconds interval)
    : m_picture(std::move(picture)), m_interval(interval) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("MjpegServer: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

MjpegServer::~MjpegServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::string MjpegServer::url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/video.mjpg"; }

void MjpegServer::serve() {
    while (!m_stop) {
        pollfd ready{m_listener, POLLIN, 0};
        if (::poll(&ready, 1, kPollMs) <= 0) continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        ++m_connections;
        serveOne(connection);
        ::close(connection);
    }
}

void MjpegServer::serveOne(int connection) {
    // the request up to its blank line, whatever it asks for
    std::string request;
    char buffer[1024];
    while (!m_stop && request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd ready{connection, POLLIN, 0};
        if (::poll(&ready, 1, kPollMs) <= 0) continue;
        const long got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    const std::string head = std::string("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=") +
                             kBoundary + "\r\nCache-Control: no-cache\r\n\r\n";
    if (!sendAll(connection, head.data(), head.size())) return;
    for (int sent = 0; sent < kMaxPictures && !m_stop; ++sent) {
        const std::string part = std::string("--") + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                 std::to_string(m_picture.size()) + "\r\n\r\n";
        if (!sendAll(connection, part.data(), part.size()) || !sendAll(connection, m_picture.data(), m_picture.size()) ||
            !sendAll(connection, "\r\n", 2))
            return;
        // the client hanging up ends the wait too
        pollfd gone{connection, POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + m_interval;
        while (!m_stop && std::chrono::steady_clock::now() < until) {
            if (::poll(&gone, 1, static_cast<int>(m_interval.count())) > 0) {
                if (::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return;
            }
        }
    }
}

}  // namespace testsupport
