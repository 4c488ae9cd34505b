#include "media/StreamAddress.h"

#include "platform/ProfileFile.h"
#include "platform/SettingsFile.h"

namespace media {
namespace {

void replaceAll(std::string& text, const std::string& name, const std::string& value) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

}  // namespace

std::string StreamAddress::settingsPath() { return platform::UserSettingsPath(); }

std::string StreamAddress::chooseTemplate(const std::string& option) {
    if (!option.empty()) return option;
    auto fromFile = platform::ProfileFile::Load(settingsPath()).get(kSettingsSection, kSettingsKey);
    if (fromFile && !fromFile->empty()) return *fromFile;
    return kDefaultTemplate;
}

std::string StreamAddress::expand(const std::string& urlTemplate, const std::string& ip, int channel) {
    std::string url = urlTemplate;
    replaceAll(url, "{ip}", ip);
    replaceAll(url, "{channel}", std::to_string(channel));
    replaceAll(url, "{channel1}", std::to_string(channel + 1));
    return url;
}

}  // namespace media
