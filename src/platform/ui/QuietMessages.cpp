/*
 * A thread-local flag that each constructor raises and its destructor restores, so nested quiet
 * scopes unwind in order.
 */
#include "platform/ui/QuietMessages.h"

namespace platform::ui {
namespace {

thread_local bool t_quiet = false;

}  // namespace

QuietMessages::QuietMessages() : m_previous(t_quiet) { t_quiet = true; }

QuietMessages::~QuietMessages() { t_quiet = m_previous; }

bool QuietMessages::active() { return t_quiet; }

}  // namespace platform::ui
