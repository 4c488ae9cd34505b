/*
 * Keeps one process-wide hook behind a mutex and sends each message either to it or to the log.
 */
#include "platform/ui/MessageHook.h"

#include <mutex>

#include "platform/Log.h"
#include "platform/ui/CapturedMessages.h"
#include "platform/ui/QuietMessages.h"

namespace platform::ui {
namespace {

std::mutex g_mutex;
MessageHook g_hook;

void toLog(const std::string& text) { WriteLog("platform\\MessageHook", __LINE__, "%s", text.c_str()); }

}  // namespace

MessageHook SetMessageHook(MessageHook hook) {
    std::lock_guard lock(g_mutex);
    // The swap leaves the replaced hook in the parameter, which is returned.
    std::swap(g_hook, hook);
    return hook;
}

void ShowMessage(const std::string& text) {
    // When keep returns true or the thread is quiet, the text only reaches the log.
    if (CapturedMessages::keep(text) || QuietMessages::active()) return toLog(text);
    MessageHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    // Called outside the lock: a host's message box may take its time.
    if (hook)
        hook(text);
    else
        toLog(text);
}

}  // namespace platform::ui
