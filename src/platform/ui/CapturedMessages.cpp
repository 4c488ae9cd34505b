/*
 * Captures nest per thread like a stack: each constructor saves the thread's current capture and
 * replaces it, and the destructor puts it back. keep therefore adds only to the innermost capture,
 * and captures on one thread must end in reverse order.
 */
#include "platform/ui/CapturedMessages.h"

namespace platform::ui {
namespace {

thread_local CapturedMessages* t_capture = nullptr;

}  // namespace

CapturedMessages::CapturedMessages() : m_previous(t_capture) { t_capture = this; }

CapturedMessages::~CapturedMessages() { t_capture = m_previous; }

std::string CapturedMessages::joined() const {
    std::string out;
    for (const std::string& t : m_texts) out += (out.empty() ? "" : "; ") + t;
    return out;
}

bool CapturedMessages::keep(const std::string& text) {
    if (!t_capture) return false;
    t_capture->m_texts.push_back(text);
    return true;
}

}  // namespace platform::ui
