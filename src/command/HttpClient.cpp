/*
 * Wraps libcurl for the HTTP transport. An HttpRequest owns one easy handle set up for a device
 * endpoint, and get and post both run through perform. perform retries a failed connect once,
 * turns failures into TransportError and returns the HTTP status. The per-transfer state that the
 * callbacks share lives in State and is reset before each attempt. Callbacks catch exceptions and
 * store them, and perform rethrows them after curl returns. With a stop flag a transfer runs on a
 * multi handle polled in short slices. SendRequestHead only connects and then writes raw bytes on
 * the socket.
 */
#include "command/HttpClient.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "command/TransportError.h"
#include "platform/Socket.h"

namespace command::http {
namespace {

using Clock = std::chrono::steady_clock;

// call_once makes the global init happen once, whichever thread first needs it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address is refused before curl sees it: only dotted IPv4 text and ports 1 to 65535 pass.
void checkAddress(const DeviceEndpoint& endpoint) {
    if (!platform::isDottedIpv4(endpoint.host))
        throw TransportError(CURLE_URL_MALFORMAT, "not an IPv4 address: " + endpoint.host);
    if (endpoint.port <= 0 || endpoint.port > 65535)
        throw TransportError(CURLE_URL_MALFORMAT, "bad port: " + std::to_string(endpoint.port));
}

std::string baseUrl(const DeviceEndpoint& endpoint) {
    return "http://" + endpoint.host + ":" + std::to_string(endpoint.port) + "/";
}

}  // namespace

// Callbacks get m_state.get() as their user pointer, so they reach this heap object rather than
// the HttpRequest.
struct HttpRequest::State {
    ~State() {
        curl_easy_cleanup(curl);
        if (multi) curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    CURL* curl = nullptr;
    CURLM* multi = nullptr;  // drives a request that can be stopped; it keeps the connection
    curl_slist* headers = nullptr;
    // curl writes its failure text here; perform clears it before each attempt so an older message
    // is never reported.
    char error[CURL_ERROR_SIZE] = {};
    Settings settings;
    // per transfer
    const BodySink* sink = nullptr;
    const BodySource* source = nullptr;
    std::uint64_t sourceOffset = 0;
    // Rethrown by perform ahead of curl's own write or read error.
    std::exception_ptr callbackFailure;  // what a sink or source threw
    // Starts at -1 so the first progress call, even at 0 bytes, counts as activity.
    curl_off_t lastProgress = -1;
    Clock::time_point lastActivity;
    bool idleExpired = false;
    bool stopped = false;
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<HttpRequest::State*>(user);
    try {
        // An empty sink discards the body but still returns the full count, so the transfer goes
        // on.
        if (*s->sink) (*s->sink)(std::string_view(data, size * count));
    } catch (...) {
        s->callbackFailure = std::current_exception();
        // Returning less than size * count makes curl abort the transfer.
        return 0;
    }
    return size * count;
}

size_t onRead(char* into, size_t size, size_t count, void* user) {
    auto* s = static_cast<HttpRequest::State*>(user);
    try {
        // The offset restarts at 0 on each attempt, so a retried upload reads the source from its
        // start.
        std::size_t n = (*s->source)(s->sourceOffset, into, size * count);
        s->sourceOffset += n;
        return n;
    } catch (...) {
        s->callbackFailure = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* s = static_cast<HttpRequest::State*>(user);
    auto now = Clock::now();
    // Any change in bytes moved either way resets the idle clock; e.g. with idleTimeout 5000 ms
    // and progress stuck at 1024 for over 5 s the callback returns 1, curl aborts, and perform
    // reports the idle timeout.
    if (dlnow + ulnow != s->lastProgress) {
        s->lastProgress = dlnow + ulnow;
        s->lastActivity = now;
        return 0;
    }
    if (now - s->lastActivity > s->settings.idleTimeout) {
        s->idleExpired = true;
        return 1;
    }
    return 0;
}

bool stopRequested(const HttpRequest::State& s) { return s.settings.stop && s.settings.stop->load(); }

// One transfer. With a stop flag the client is driven in short slices, so a
// request waiting on a silent device ends as soon as the flag is set.
CURLcode transfer(HttpRequest::State& s) {
    // Without a stop flag the blocking call is used and only curl's timeouts can end it.
    if (!s.settings.stop) return curl_easy_perform(s.curl);
    // The multi handle is created on first need and kept for later transfers.
    if (!s.multi && !(s.multi = curl_multi_init())) return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(s.multi, s.curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode rc = CURLE_OK;
    for (bool done = false; !done;) {
        if (stopRequested(s)) {
            s.stopped = true;
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(s.multi, &running) != CURLM_OK) {
            rc = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // Every queued message is drained; a DONE message carries the transfer's result.
        while (CURLMsg* m = curl_multi_info_read(s.multi, &queued)) {
            if (m->msg != CURLMSG_DONE) continue;
            rc = m->data.result;
            done = true;
        }
        if (!done && running == 0) break;
        // The wait is capped at kStopCheck, so the stop flag is checked at least that often even
        // when the device is silent.
        if (!done) curl_multi_poll(s.multi, nullptr, 0, static_cast<int>(kStopCheck.count()), nullptr);
    }
    // Removing the handle lets the easy handle be driven again on a later attempt or request.
    curl_multi_remove_handle(s.multi, s.curl);
    return rc;
}

// The pause before the retry of a failed connect, cut short by a stop.
void backOff(const HttpRequest::State& s) {
    // Sleeps in kStopCheck slices until retryBackoff has passed, returning early once stop is set.
    auto until = Clock::now() + s.settings.retryBackoff;
    while (!stopRequested(s) && Clock::now() < until)
        std::this_thread::sleep_for(std::min<Clock::duration>(kStopCheck, until - Clock::now()));
}

// A timeout with a zero connect time means no connection was ever made; a timeout after connecting
// is not treated as a connect failure.
bool connectFailed(CURL* curl, CURLcode rc) {
    if (rc == CURLE_COULDNT_CONNECT) return true;
    curl_off_t connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
    return rc == CURLE_OPERATION_TIMEDOUT && connectTime == 0;
}

}  // namespace

// The address is checked before any curl handle exists, so a bad endpoint throws without
// allocating one.
HttpRequest::HttpRequest(const DeviceEndpoint& endpoint, const Settings& settings) : m_state(std::make_unique<State>()) {
    checkAddress(endpoint);
    initCurlOnce();
    State& s = *m_state;
    s.settings = settings;
    s.curl = curl_easy_init();
    if (!s.curl) throw TransportError(CURLE_FAILED_INIT, "cannot start the HTTP client");
    CURL* c = s.curl;
    curl_easy_setopt(c, CURLOPT_URL, baseUrl(endpoint).c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s.error);
    // Timeouts then work without signals, which matters when requests run on several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeout.count()));
    // A total timeout of 0 sets no overall limit.
    if (settings.totalTimeout.count() > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeout.count()));
    // The progress callback, and with it the idle check, is installed only when an idle timeout is
    // set.
    if (settings.idleTimeout.count() > 0) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, m_state.get());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, m_state.get());
    // A body of any size goes out at once, never after a 100-continue round trip.
    addHeader("Expect:");
}

HttpRequest::~HttpRequest() = default;

long HttpRequest::responseCode() const {
    long status = 0;
    curl_easy_getinfo(m_state->curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

void HttpRequest::addHeader(const std::string& line) {
    // The list head is set on the handle again after each append, since the first append creates
    // it.
    m_state->headers = curl_slist_append(m_state->headers, line.c_str());
    curl_easy_setopt(m_state->curl, CURLOPT_HTTPHEADER, m_state->headers);
}

long HttpRequest::get(const std::string& target, const BodySink& sink) {
    curl_easy_setopt(m_state->curl, CURLOPT_HTTPGET, 1L);
    return perform(target, sink);
}

long HttpRequest::post(const std::string& target, std::string_view body, const BodySink& sink) {
    curl_easy_setopt(m_state->curl, CURLOPT_POST, 1L);
    // curl keeps the pointer without copying; the body outlives the call because perform finishes
    // before post returns.
    curl_easy_setopt(m_state->curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(m_state->curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    return perform(target, sink);
}

long HttpRequest::post(const std::string& target, std::uint64_t size, const BodySource& source, const BodySink& sink) {
    CURL* c = m_state->curl;
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // without fields the client reads the body from the callback
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, m_state.get());
    // source is cleared on both the normal and the throwing path, so State never points at a
    // caller's callback after post returns.
    m_state->source = &source;
    long status = 0;
    try {
        status = perform(target, sink);
    } catch (...) {
        m_state->source = nullptr;
        throw;
    }
    m_state->source = nullptr;
    return status;
}

long HttpRequest::perform(const std::string& target, const BodySink& sink) {
    State& s = *m_state;
    // The request target replaces the path of the base URL for this call.
    curl_easy_setopt(s.curl, CURLOPT_REQUEST_TARGET, target.c_str());
    s.sink = &sink;
    CURLcode rc = CURLE_OK;
    s.stopped = false;
    // At most two attempts; the second happens only with retryConnect set and a connect failure.
    for (int attempt = 0; attempt < 2 && !stopRequested(s); ++attempt) {
        if (attempt > 0) backOff(s);
        s.error[0] = '\0';
        s.callbackFailure = nullptr;
        s.sourceOffset = 0;
        s.lastProgress = -1;
        s.lastActivity = Clock::now();
        s.idleExpired = false;
        rc = transfer(s);
        if (rc == CURLE_OK || !s.settings.retryConnect || !connectFailed(s.curl, rc)) break;
    }
    s.sink = nullptr;
    // Failures are reported in a fixed order: stop first, then a callback's exception, then the
    // idle timeout, then curl's code.
    if (s.stopped || stopRequested(s)) throw TransportError(CURLE_ABORTED_BY_CALLBACK, "stopped");
    if (s.callbackFailure) std::rethrow_exception(s.callbackFailure);
    if (s.idleExpired)
        throw TransportError(CURLE_OPERATION_TIMEDOUT, "Operation timed out after " +
                                                           std::to_string(s.settings.idleTimeout.count()) +
                                                           " milliseconds with no data");
    if (rc != CURLE_OK) throw TransportError(rc, s.error[0] ? s.error : curl_easy_strerror(rc));
    long status = 0;
    curl_easy_getinfo(s.curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::string HostHeaderValue(const DeviceEndpoint& endpoint) {
    return endpoint.port == 80 ? endpoint.host : endpoint.host + ":" + std::to_string(endpoint.port);
}

void SendRequestHead(const DeviceEndpoint& endpoint, std::string_view head, Millis connectTimeout) {
    checkAddress(endpoint);
    initCurlOnce();
    CURL* c = curl_easy_init();
    if (!c) throw TransportError(CURLE_FAILED_INIT, "cannot start the HTTP client");
    std::unique_ptr<CURL, void (*)(CURL*)> owner(c, curl_easy_cleanup);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, baseUrl(endpoint).c_str());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // With connect-only, perform just opens the connection; the bytes are then written by hand
    // with curl_easy_send.
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) throw TransportError(rc, error[0] ? error : curl_easy_strerror(rc));

    curl_socket_t fd = CURL_SOCKET_BAD;
    curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &fd);
    while (!head.empty()) {
        size_t sent = 0;
        rc = curl_easy_send(c, head.data(), head.size(), &sent);
        // CURLE_AGAIN means the socket was not writable; the loop waits up to connectTimeout for
        // it and then tries again.
        if (rc == CURLE_AGAIN) {
            // The socket stays curl's; it is only waited on here.
            pollfd p{static_cast<int>(fd), POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(connectTimeout.count())) <= 0)
                throw TransportError(CURLE_SEND_ERROR, "timed out sending the request");
            continue;
        }
        if (rc != CURLE_OK) throw TransportError(rc, error[0] ? error : curl_easy_strerror(rc));
        // A partial send drops only what went out, so the next round sends the rest.
        head.remove_prefix(sent);
    }
}

}  // namespace command::http
