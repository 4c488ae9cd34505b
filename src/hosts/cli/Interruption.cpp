/*
 * Moves SIGINT and SIGTERM away from asynchronous handlers to a detached thread that waits for
 * them with sigwait. The ending code therefore runs as ordinary code that may lock a mutex and
 * call the last-words function. Watch must run before other threads start, because threads inherit
 * the blocked signal mask.
 */
#include "hosts/cli/Interruption.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/Log.h"
#include "platform/PartialFiles.h"

namespace hosts::cli {
namespace {

// SIGINT (2) ends with 130, and SIGTERM (15) ends with 143.
constexpr int kSignalExitBase = 128;

std::mutex g_wordsMutex;
std::function<void()> g_lastWords;

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

[[noreturn]] void endOn(int signal) {
    platform::WriteLog("hosts\\cli\\Interruption", __LINE__, "ended by signal %d", signal);
    {
        std::lock_guard lock(g_wordsMutex);
        // Last words run before the partial files are removed and before the output is flushed.
        if (g_lastWords) g_lastWords();
    }
    platform::PartialFiles::RemoveAll();
    std::fflush(stdout);
    std::fflush(stderr);
    // no destructors: the workers still run and must not see their objects torn down
    ::_exit(kSignalExitBase + signal);
}

}  // namespace

void Interruption::Watch() {
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        // A nonzero result from sigwait is an error, so it waits again until a signal arrives.
        while (::sigwait(&set, &signal) != 0) {
        }
        endOn(signal);
    }).detach();
}

void Interruption::SetLastWords(std::function<void()> words) {
    std::lock_guard lock(g_wordsMutex);
    g_lastWords = std::move(words);
}

}  // namespace hosts::cli
