#pragma once
// The HTTP client under every HTTP transfer: one libcurl easy handle per
// object, so successive requests of one object share its connection. Every
// failure of the client becomes a TransportError with curl's text and code.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "command/DeviceEndpoint.h"

namespace command::http {

using Millis = std::chrono::milliseconds;

inline constexpr const char* kUserAgent = "devmgr";
inline constexpr int kClientWriteError = 23;  // CURLE_WRITE_ERROR: a sink refused the body

struct Settings {
    Millis connectTimeout{0};
    Millis retryBackoff{0};    // pause before the one retry of a failed connect
    Millis totalTimeout{0};    // whole request; 0: none
    Millis idleTimeout{0};     // no byte either way for this long ends it; 0: none
    bool retryConnect = true;  // a connect that fails is tried once more
    // Set from another thread, it ends the request within kStopCheck, whatever
    // the device does; the request then throws TransportError. Null: none.
    const std::atomic<bool>* stop = nullptr;
};

inline constexpr Millis kStopCheck{50};

// Receives the reply body piece by piece; may throw to end the transfer.
using BodySink = std::function<void(std::string_view piece)>;

// Supplies a request body piece by piece, so that a large one is never held
// whole: copies up to max bytes from offset into `into` and returns how many
// (0 only at the end). May throw to end the transfer.
using BodySource = std::function<std::size_t(std::uint64_t offset, char* into, std::size_t max)>;

class HttpRequest {
public:
    // Throws TransportError when host is not a dotted IPv4 address: a device
    // address is never looked up by name.
    HttpRequest(const DeviceEndpoint& endpoint, const Settings& settings);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // A header line for every following request; "Name:" removes the
    // client's own header of that name.
    void addHeader(const std::string& line);

    // Sends the request with target (path and query, sent as they are) and
    // returns the status. The body of the reply goes to sink.
    long get(const std::string& target, const BodySink& sink);
    long post(const std::string& target, std::string_view body, const BodySink& sink);
    // The status of the reply being received, for a sink that must know it
    // before the body ends; 0 before the status line has come.
    long responseCode() const;
    // A body of size bytes read from source as the client sends it.
    long post(const std::string& target, std::uint64_t size, const BodySource& source, const BodySink& sink);

    struct State;  // the handle and its per-transfer bookkeeping

private:
    long perform(const std::string& target, const BodySink& sink);

    std::unique_ptr<State> m_state;
};

// Connects and sends head (a request line and headers) without reading
// anything back, then closes.
void SendRequestHead(const DeviceEndpoint& endpoint, std::string_view head, Millis connectTimeout);

// The Host header value the client sends for the endpoint.
std::string HostHeaderValue(const DeviceEndpoint& endpoint);

}  // namespace command::http
