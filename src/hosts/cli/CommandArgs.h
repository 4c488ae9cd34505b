#pragma once
// What the device subcommands share: reading HOST PORT and KEY=VALUE
// arguments, and printing a reply map. A bad argument throws UsageError,
// which RunCommand turns into exit status 2.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "command/CommandParams.h"
#include "command/DeviceEndpoint.h"

namespace hosts::cli {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments of one subcommand: options are taken out by name, what is
// left are its positional arguments.
class CommandArgs {
public:
    explicit CommandArgs(std::vector<std::string> args) : m_args(std::move(args)) {}

    // True when flag was given (and takes it out).
    bool takeFlag(const std::string& flag);
    // The value following option, or "" when the option is absent.
    std::string takeValue(const std::string& option);
    // The positional arguments, at least min and at most max of them; an
    // option nobody took is refused.
    const std::vector<std::string>& positional(std::size_t min, std::size_t max);

private:
    std::vector<std::string> m_args;
};

// HOST must be a dotted IPv4 address and PORT a number from 1 to 65535.
command::DeviceEndpoint ParseDevice(const std::string& host, const std::string& port);

// A decimal integer in [min, max]; what names it in the error.
std::int64_t ParseNumber(const std::string& text, std::int64_t min, std::int64_t max, const std::string& what);

// KEY=VALUE arguments from first on; split at the first "=", a later key wins.
command::CommandParams ParseParams(const std::vector<std::string>& args, std::size_t first);

// The map as one JSON object, keys in map order. Device texts that are not
// UTF-8 are read as GBK.
nlohmann::ordered_json ParamsJson(const command::CommandParams& params);

}  // namespace hosts::cli
