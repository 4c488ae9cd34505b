// The address text alone: how it is shown, whether it may be opened, its transport. No settings,
// no platform: the decoder module holds these too.
#include <algorithm>
#include <sstream>
#include <string>

#include "media/StreamAddress.h"

namespace media {
namespace {

constexpr const char* kSchemeEnd = "://";
constexpr const char* kTransportParam = "transport";

// ASCII letters only, with no locale involved.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The scheme in lower case, "" when the address has none.
std::string schemeOf(const std::string& url) {
    const auto end = url.find(kSchemeEnd);
    if (end == std::string::npos || end == 0) return {};
    for (std::size_t i = 0; i < end; ++i) {
        const char c = url[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return {};
    }
    return lower(url.substr(0, end));
}

}  // namespace

bool StreamAddress::isRtsp(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return scheme == "rtsp" || scheme == "rtsps";
}

// The user information ends at the last "@" of the authority, as FFmpeg splits it (RFC 3986 3.2.1).
std::string StreamAddress::masked(const std::string& url) {
    const auto scheme = url.find(kSchemeEnd);
    if (scheme == std::string::npos) return url;
    const auto start = scheme + std::char_traits<char>::length(kSchemeEnd);
    const auto authorityEnd = std::min(url.find_first_of("/?#", start), url.size());
    // The search is limited to the authority, so an '@' in the path or query is never taken for
    // the end of the user information.
    const auto at = url.rfind('@', authorityEnd);
    if (at == std::string::npos || at < start) return url;
    const auto colon = url.find(':', start);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

bool StreamAddress::isNetwork(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    std::istringstream names(kNetworkProtocols);
    // Each comma-separated name is compared exactly with the lower-cased scheme.
    for (std::string name; std::getline(names, name, ',');)
        if (name == scheme) return true;
    return false;
}

bool StreamAddress::takeTransport(std::string& url, StreamTransport& transport) {
    transport = StreamTransport::Any;
    const auto query = url.find('?');
    // An address that is not RTSP, or an RTSP address without a query, keeps everything and gets
    // Any.
    if (!isRtsp(url) || query == std::string::npos) return true;
    const auto fragment = url.find('#', query);
    const std::string params = url.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
    std::string kept;
    std::istringstream in(params);
    const std::string prefix = std::string(kTransportParam) + "=";
    for (std::string param; std::getline(in, param, '&');) {
        if (param.rfind(prefix, 0) != 0) {
            kept += (kept.empty() ? "" : "&") + param;
            continue;
        }
        // The value is lower-cased, so "TCP" is accepted; when several transport parameters
        // appear, the last one wins.
        const std::string value = lower(param.substr(prefix.size()));
        if (value == "tcp")
            transport = StreamTransport::Tcp;
        else if (value == "udp")
            transport = StreamTransport::Udp;
        else
            return false;
    }
    url = url.substr(0, query) + (kept.empty() ? "" : "?" + kept) +
          (fragment == std::string::npos ? "" : url.substr(fragment));
    return true;
}

}  // namespace media
