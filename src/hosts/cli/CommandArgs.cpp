/*
 * Parses subcommand arguments. Options are removed from the list by name, and what remains is
 * checked as positionals, so every option must be taken before positional() is called.
 */
#include "hosts/cli/CommandArgs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "command/FormBody.h"
#include "platform/Socket.h"

namespace hosts::cli {

bool CommandArgs::takeFlag(const std::string& flag) {
    // Only the first occurrence is removed; a repeated flag stays, and positional() then refuses
    // it.
    auto it = std::find(m_args.begin(), m_args.end(), flag);
    if (it == m_args.end()) return false;
    m_args.erase(it);
    return true;
}

std::string CommandArgs::takeValue(const std::string& option) {
    // The word after the option is taken as its value even when it begins with "--".
    auto it = std::find(m_args.begin(), m_args.end(), option);
    if (it == m_args.end()) return {};
    if (it + 1 == m_args.end()) throw UsageError(option + " needs a value");
    std::string value = *(it + 1);
    m_args.erase(it, it + 2);
    return value;
}

const std::vector<std::string>& CommandArgs::positional(std::size_t min, std::size_t max) {
    for (const std::string& a : m_args)
        if (a.starts_with("--")) throw UsageError("unexpected argument '" + a + "'");
    if (m_args.size() < min) throw UsageError("missing arguments");
    // With max 3 and five arguments left, the error names m_args[3], the first one too many.
    if (m_args.size() > max) throw UsageError("unexpected argument '" + m_args[max] + "'");
    return m_args;
}

std::int64_t ParseNumber(const std::string& text, std::int64_t min, std::int64_t max, const std::string& what) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "80x", and text out of range fails through the
    // error code. "0" for PORT gives "bad PORT '0'".
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        throw UsageError("bad " + what + " '" + text + "'");
    return value;
}

command::DeviceEndpoint ParseDevice(const std::string& host, const std::string& port) {
    if (!platform::isDottedIpv4(host)) throw UsageError("HOST must be an IPv4 address, not '" + host + "'");
    return {host, static_cast<int>(ParseNumber(port, 1, 65535, "PORT"))};
}

command::CommandParams ParseParams(const std::vector<std::string>& args, std::size_t first) {
    command::CommandParams params;
    for (std::size_t i = first; i < args.size(); ++i) {
        std::size_t eq = args[i].find('=');
        if (eq == std::string::npos) throw UsageError("expected KEY=VALUE, not '" + args[i] + "'");
        // "a=b=c" gives key a and value "b=c"; "=x" gives an empty key.
        params[args[i].substr(0, eq)] = args[i].substr(eq + 1);
    }
    return params;
}

nlohmann::ordered_json ParamsJson(const command::CommandParams& params) {
    // An explicit object, so an empty map prints {} rather than null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) out[command::ToUtf8(key)] = command::ToUtf8(value);
    return out;
}

}  // namespace hosts::cli
