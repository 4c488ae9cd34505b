#pragma once
// What `devmgr help COMMAND` and `devmgr COMMAND --help` print besides the
// usage line: the arguments, the command's own options and one example.
#include <string_view>

namespace hosts::cli {

struct CommandHelp {
    std::string_view name;
    std::string_view arguments;  // "  NAME   what it is" lines; empty when none
    std::string_view options;    // the command's own options, same form
    std::string_view example;    // one command line that works as shown
};

// The help of the command; null for an unknown name.
const CommandHelp* FindCommandHelp(std::string_view name);

}  // namespace hosts::cli
