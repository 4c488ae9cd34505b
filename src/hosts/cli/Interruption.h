#pragma once
// Ctrl-C and SIGTERM on the command line: the command ends with 128 + the
// signal's number (130, 143), its partial files removed, earlier files untouched.
#include <functional>

namespace hosts::cli {

class Interruption {
public:
    // Blocks SIGINT and SIGTERM in this thread and every thread started after,
    // and takes them on a thread of its own. Call before any other thread starts.
    static void Watch();
    // What the running command prints before it ends so (the upgrade's lines for
    // the devices still in transfer); {} for nothing.
    static void SetLastWords(std::function<void()> words);
};

}  // namespace hosts::cli
