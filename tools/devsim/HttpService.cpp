#include "devsim/HttpService.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

namespace devsim {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAccessKeyName = "A31C7F20_5D9E_4b21_9F6A_C07B1E3D55";
constexpr const char* kAccessKeyValue = "PAX_HORIZON_TUMBLEGATE";
constexpr auto kKeepAlive = 5s;
constexpr auto kReadIdle = 10s;
constexpr std::size_t kPayloadMax = 512u << 20;
constexpr std::size_t kTapBuffer = 64u << 10;
constexpr std::size_t kUploadBufferKept = 1u << 20;  // an image piece and its tag
constexpr std::size_t kUploadStartKept = 64;          // past an image piece's tag
constexpr std::size_t kLogStreamBlock = 64u << 10;

// The connection being served on this thread: handlers reach it to hold or drop it.
struct Tap;
thread_local Tap* t_tap = nullptr;

// httplib's view of the connection. Reads are buffered; every byte handed to
// the parser is kept and journalled as the request once it has been read
// whole (or the connection ends first).
struct Tap : httplib::Stream {
    Tap(Connection& c, Journal& j, const std::string& device, long dropAfter)
        : conn(c), journal(j), device(device), dropAfter(dropAfter) {}

    bool is_readable() const override { return buffered() || conn.waitReadable(kReadIdle); }
    bool is_writable() const override { return !aborted; }
    bool buffered() const { return pos < end; }

    ssize_t read(char* ptr, size_t size) override {
        if (aborted) return -1;
        if (!buffered()) {
            long n = conn.readSome(buffer.get(), kTapBuffer, kReadIdle);
            pos = 0;
            end = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (n <= 0) return n;
            received += n;
            if (dropAfter >= 0 && received > dropAfter) {
                journalRequest();
                drop();
                return -1;
            }
        }
        std::size_t n = std::min(size, end - pos);
        if (journal.enabled()) request.append(buffer.get() + pos, n);
        std::copy_n(buffer.get() + pos, n, ptr);
        pos += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        journalRequest();
        if (aborted || !conn.sendAll(std::string_view(ptr, size))) return -1;
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { split(conn.peer(), ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { split(conn.local(), ip, port); }
    socket_t socket() const override { return conn.fd(); }

    static void split(const std::string& text, std::string& ip, int& port) {
        auto colon = text.rfind(':');
        ip = text.substr(0, colon);
        port = std::atoi(text.c_str() + colon + 1);
    }

    void journalRequest() {
        if (request.empty()) return;
        journal.record("http", device, conn.peer(), conn.local(), request);
        request.clear();
    }

    void drop() {
        aborted = true;
        conn.drop();
    }

    Connection& conn;
    Journal& journal;
    const std::string& device;
    long dropAfter;
    std::unique_ptr<char[]> buffer{new char[kTapBuffer]};  // not zeroed: every byte used was received
    std::size_t pos = 0, end = 0;  // the bytes of buffer not yet handed to the parser
    long received = 0;
    std::string request;
    bool aborted = false;
};

// "?k=v&k=v" as the device reads it: the text after "?", pairs split at "&",
// each at its first "=". Written apart from the client's on purpose.
Params readForm(std::string_view body) {
    Params out;
    if (body.empty() || body.front() != '?') return out;
    body.remove_prefix(1);
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos) out[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        body.remove_prefix(amp + 1);
    }
    return out;
}

std::string writeForm(const Params& params) {
    std::string out;
    for (const auto& [k, v] : params) out += (out.empty() ? "?" : "&") + k + "=" + v;
    return out;
}

// The raw value of a query parameter of the request target, as it arrived.
std::string rawQueryValue(const std::string& target, const std::string& key) {
    std::size_t at = target.find("?" + key + "=");
    if (at == std::string::npos) return {};
    std::size_t start = at + key.size() + 2;
    return target.substr(start, target.find('&', start) - start);
}

void answer(httplib::Response& res, const std::string& body) { res.set_content(body, "text/html"); }

// Every handler journals its request before it acts, so the journal shows
// the request ahead of what it caused.
httplib::Server::Handler journalled(httplib::Server::Handler handler) {
    return [handler](const httplib::Request& req, httplib::Response& res) {
        t_tap->journalRequest();
        handler(req, res);
    };
}

// An upload's body, read into a buffer the thread keeps for its next upload
// and sized once from Content-Length: a site of a hundred devices sends
// hundreds of 900 KiB pieces at once, and a body grown piece by piece in fresh
// memory pays for its pages again and again. A device that keeps nothing it
// receives keeps only the body's start (a thousand devices' pieces at once
// would otherwise be a gigabyte of buffers); the handler gets the length apart.
using UploadHandler =
    std::function<void(const httplib::Request&, httplib::Response&, const std::string& body, std::size_t length)>;

httplib::Server::HandlerWithContentReader upload(UploadHandler handler, std::function<bool()> keepsWhole) {
    return [handler, keepsWhole](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
        thread_local std::string body;
        body.clear();
        const bool whole = keepsWhole();
        std::size_t announced = std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10);
        body.reserve(whole ? std::min(announced, kPayloadMax) : kUploadStartKept);
        std::size_t length = 0;
        bool complete = read([whole, &length](const char* data, std::size_t size) {
            length += size;
            body.append(data, whole ? size : std::min(size, kUploadStartKept - std::min(body.size(), kUploadStartKept)));
            return true;
        });
        t_tap->journalRequest();
        if (complete)
            handler(req, res, body, length);
        else
            res.status = 400;
        if (body.capacity() > kUploadBufferKept) std::string().swap(body);
    };
}

}  // namespace

HttpService::HttpService(DeviceState& state, Journal& journal) : m_state(state), m_journal(journal) {
    set_payload_max_length(kPayloadMax);
    set_keep_alive_max_count(1000);
    // an uploaded file is stored whole whatever the device keeps; an image only when it keeps files
    Post("/goform/formUploadFile", upload([this](const httplib::Request& req, httplib::Response& res, const std::string& body, std::size_t) {
        if (applyFault("formUploadFile", res)) return;
        slowUpload();
        m_state.storeFile("upload", rawQueryValue(req.target, "filename"), body);
        answer(res, "?result=10000");
    }, [] { return true; }));
    Post("/goform/formUploadImage", upload([this](const httplib::Request& req, httplib::Response& res, const std::string& body, std::size_t length) {
        if (applyFault("formUploadImage", res)) return;
        slowUpload();
        m_state.imagePiece(rawQueryValue(req.target, "filename"), body, length);
        answer(res, "?result=10000");
    }, [this] { return m_state.config().keepFiles; }));
    Get("/goform/httpDownLoadFile", journalled([this](const httplib::Request&, httplib::Response& res) {
        if (applyFault("httpDownLoadFile", res)) return;
        if (std::uint64_t total = m_state.config().logStream) {
            streamLog(total);
            return;
        }
        res.set_content(m_state.logBody(), "application/octet-stream");
    }));
    Get("/goform/(.+)", journalled([this](const httplib::Request& req, httplib::Response& res) { command(req, res, false); }));
    Post("/goform/(.+)", journalled([this](const httplib::Request& req, httplib::Response& res) { command(req, res, true); }));
}

// A body without a length, ended by closing the connection, as a device's
// small web server may send it: the client learns its size only as it comes.
void HttpService::streamLog(std::uint64_t total) {
    static const std::string block = PatternBytes(kLogStreamBlock);
    Connection& conn = t_tap->conn;
    bool sending = conn.sendAll("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
    for (std::uint64_t sent = 0; sending && sent < total; sent += kLogStreamBlock)
        sending = conn.sendAll(std::string_view(block).substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - sent))));
    t_tap->drop();  // the end of the body
}

void HttpService::slowUpload() {
    if (int ms = m_state.config().uploadFault.slowMs; ms > 0) t_tap->conn.pause(std::chrono::milliseconds(ms));
}

void HttpService::command(const httplib::Request& req, httplib::Response& res, bool post) {
    std::string name = req.matches[1];
    if (applyFault(name, res)) return;
    Params request = post ? readForm(req.body) : Params{};
    // A POST with a body must carry the key; the restart goes out with none.
    if (post && !req.body.empty()) {
        auto key = request.find(kAccessKeyName);
        if (key == request.end() || key->second != kAccessKeyValue) {
            res.status = 403;
            return;
        }
    }
    CommandAnswer a = m_state.handle(name, request);
    switch (a.kind) {
    case CommandAnswer::Answer: answer(res, writeForm(a.params)); break;
    case CommandAnswer::Raw: answer(res, a.raw); break;
    case CommandAnswer::Unknown: res.status = 404; break;
    }
}

bool HttpService::applyFault(const std::string& name, httplib::Response& res) {
    const HttpFault& f = m_state.config().httpFault;
    if (!FaultMatches(f.only, name) || !m_faultGate.take(f.after, f.times)) return false;
    Connection& conn = t_tap->conn;
    if (f.delayMs > 0) conn.pause(std::chrono::milliseconds(f.delayMs));
    if (f.silent) {
        t_tap->journalRequest();
        conn.holdUntilClosed();
        t_tap->drop();
        return true;
    }
    if (f.close) {
        t_tap->journalRequest();
        t_tap->drop();
        return true;
    }
    if (f.status != 0) {
        res.status = f.status;
        return true;
    }
    return false;
}

void HttpService::serve(Connection& connection) {
    Tap tap(connection, m_journal, m_state.address(), m_state.config().httpFault.disconnectAfterBytes);
    t_tap = &tap;
    for (;;) {
        if (!tap.buffered() && !connection.waitReadable(kKeepAlive)) break;
        bool closed = false;
        bool ok = process_request(tap, false, closed, nullptr);
        tap.journalRequest();
        if (!ok || closed || tap.aborted) break;
    }
    t_tap = nullptr;
}

}  // namespace devsim
