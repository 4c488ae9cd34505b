/*
 * Captures each text passed to the platform message hook while an instance lives and restores the
 * earlier hook when it is destroyed. Recording and reading share a mutex, so the hook may fire on
 * another thread while texts() is called.
 */
#pragma once
// Records what the transports show through the message-box hook while it lives.
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/MessageHook.h"

namespace testsupport {

class MessageRecorder {
public:
    MessageRecorder() {
        m_previous = platform::ui::SetMessageHook([this](const std::string& text) {
            std::lock_guard lock(m_mutex);
            m_texts.push_back(text);
        });
    }
    ~MessageRecorder() { platform::ui::SetMessageHook(std::move(m_previous)); }
    // Copying is deleted because the installed hook captures this.
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Returns a copy, so callers use it without holding the lock.
    std::vector<std::string> texts() const {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_texts;
    platform::ui::MessageHook m_previous;
};

}  // namespace testsupport
