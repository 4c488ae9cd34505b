/*
 * Chooses the stream address templates from the command-line option, the user's settings file or a
 * default, and fills a template in for one camera and channel. Both choosers load the settings
 * file and pass through `chosen`, which also adds the file's stream_transport to an RTSP template
 * that names no transport. `expand` then replaces the placeholders.
 */
#include "media/StreamAddress.h"

#include <cstdlib>
#include <sstream>

#include "platform/ProfileFile.h"
#include "platform/SettingsFile.h"

namespace media {
namespace {

constexpr const char* kTransportParam = "transport";

void replaceAll(std::string& text, const std::string& name, const std::string& value) {
    // The search resumes after the inserted value, so a value that contains the name is not
    // replaced again.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

bool hasTransport(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) return false;
    std::istringstream params(url.substr(query + 1));
    for (std::string param; std::getline(params, param, '&');)
        if (param.rfind(std::string(kTransportParam) + "=", 0) == 0) return true;
    return false;
}

}  // namespace

std::string StreamAddress::settingsPath() { return platform::UserSettingsPath(); }

namespace {

// The option, else the file's key, else the fallback; the file's transport added where the template names none.
std::string chosen(const platform::ProfileFile& settings, const std::string& option, const char* key,
                   const std::string& fallback) {
    std::string url = fallback;
    auto fromFile = settings.get(StreamAddress::kSettingsSection, key);
    // A given option wins even when the file has the key; an empty value in the file counts as
    // none and leaves the fallback.
    if (!option.empty())
        url = option;
    else if (fromFile && !fromFile->empty())
        url = *fromFile;
    auto transport = settings.get(StreamAddress::kSettingsSection, StreamAddress::kTransportKey);
    if (transport && !transport->empty() && StreamAddress::isRtsp(url) && !hasTransport(url))
        url += (url.find('?') == std::string::npos ? "?" : "&") + std::string(kTransportParam) + "=" + *transport;
    return url;
}

}  // namespace

std::string StreamAddress::chooseTemplate(const std::string& option) {
    return chosen(platform::ProfileFile::Load(settingsPath()), option, kSettingsKey, kDefaultTemplate);
}

StreamTemplates StreamAddress::chooseTemplates(const std::string& option, const std::string& subOption) {
    const auto settings = platform::ProfileFile::Load(settingsPath());
    // The empty fallback keeps the sub-stream template empty when neither the option nor the file
    // names one.
    return {chosen(settings, option, kSettingsKey, kDefaultTemplate), chosen(settings, subOption, kSubSettingsKey, {})};
}

std::string StreamAddress::expand(const std::string& urlTemplate, const std::string& ip, int channel) {
    std::string url = urlTemplate;
    replaceAll(url, "{ip}", ip);
    replaceAll(url, "{channel}", std::to_string(channel));
    // "{channel}" does not match inside "{channel1}", so the order of these replacements does not
    // matter; channel 0 gives 0 and 1.
    replaceAll(url, "{channel1}", std::to_string(channel + 1));
    return url;
}

}  // namespace media
