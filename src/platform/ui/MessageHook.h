#pragma once
// The one piece of UI the protocol layers see: the transports' fixed texts
// ("Connect Server Fail", ...) go to whatever the running host installed, a
// message box, a line on standard error, a test's recorder.
#include <functional>
#include <string>

namespace platform::ui {

using MessageHook = std::function<void(const std::string& text)>;

// Installs hook for the whole process and returns the one it replaces.
MessageHook SetMessageHook(MessageHook hook);

// Shows text through the installed hook; with none installed, or on a thread
// that holds QuietMessages or CapturedMessages, the text goes to the log (and
// the capture), so that nothing a transport reports is lost. Safe from any thread.
void ShowMessage(const std::string& text);

}  // namespace platform::ui
