/*
 * Holds the name character check and the password digest used by the identity dialogs.
 * CheckNameChars reports a refused name through the host, using a localised pattern filled by
 * format. PasswordDigest hashes with OpenSSL's MD5 and writes the result in hexadecimal after a
 * fixed prefix.
 */
#include "settings/IdentityChecks.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

#include "platform/ui/UiLanguage.h"

namespace settings {
namespace {

// The characters searched for; kForbiddenDisplay lists the same characters spaced out for the
// message.
constexpr std::string_view kForbiddenNameChars = ",<>?*|\\/:";
constexpr const char* kForbiddenDisplay = ", < > ? * | \\ / : ";
constexpr const char* kDigestPrefix = "rovhsh_";

std::string format(const char* pattern, const std::string& a, const std::string& b) {
    // The first call, with no buffer, returns the length needed; the second writes into a string
    // of that length, with one more byte allowed for the terminator.
    int n = std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str());
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, a.c_str(), b.c_str());
    return out;
}

}  // namespace

bool CheckNameChars(const std::string& text, platform::ui::UiHost& host) {
    // A single forbidden character anywhere rejects the whole text.
    if (text.find_first_of(kForbiddenNameChars) == std::string::npos) return true;
    const char* pattern = platform::ui::tr("名称［%s］中不能包含下列字符：\n\n    %s", "Title［%s］cannot include：\n\n    %s");
    host.messageBox(format(pattern, text, kForbiddenDisplay), "");
    return false;
}

std::string PasswordDigest(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest throws, so no partial text is ever returned.
    if (!EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr))
        throw std::runtime_error("MD5 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = kDigestPrefix;
    // MD5 gives 16 bytes, so the loop adds 32 digits; a byte 0x3A adds "3" then "a".
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

}  // namespace settings
