#include "platform/ui/MessageHook.h"

#include <mutex>

#include "platform/Log.h"

namespace platform::ui {
namespace {

std::mutex g_mutex;
MessageHook g_hook;

}  // namespace

MessageHook SetMessageHook(MessageHook hook) {
    std::lock_guard lock(g_mutex);
    std::swap(g_hook, hook);
    return hook;
}

void ShowMessage(const std::string& text) {
    MessageHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    // Called outside the lock: a host's message box may take its time.
    if (hook)
        hook(text);
    else
        WriteLog("platform\\MessageHook", __LINE__, "%s", text.c_str());
}

}  // namespace platform::ui
