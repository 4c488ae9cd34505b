#include "hosts/cli/CliMain.h"

#include <cstdio>

#include "hosts/cli/SearchCommand.h"

namespace hosts::cli {
namespace {

struct Command {
    const char* name;
    const char* synopsis;
    int (*run)(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host);
};

constexpr Command kCommands[] = {
    {"search", "search [--json]            find the devices on the network and list them", RunSearchCommand},
};

}  // namespace

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: devmgr COMMAND [ARGS] [OPTIONS]\n\ncommands:\n");
    for (const Command& c : kCommands) std::fprintf(out, "  devmgr %s\n", c.synopsis);
    std::fprintf(out, "\noptions (every command):\n%s", platform::CommonOptionsHelp());
}

int RunCommand(const std::vector<std::string>& args, const platform::CommonOptions& options, CliHost& host) {
    for (const Command& c : kCommands)
        if (args.at(0) == c.name) return c.run({args.begin() + 1, args.end()}, options, host);
    std::fprintf(stderr, "devmgr: unknown command '%s'\n", args[0].c_str());
    PrintUsage(stderr);
    return kExitUsage;
}

}  // namespace hosts::cli
