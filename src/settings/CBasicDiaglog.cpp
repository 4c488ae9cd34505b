/*
 * Base settings page whose hooks do nothing; CollectParams returns false, so a page that does not
 * override it is never saved.
 */
#include "settings/CBasicDiaglog.h"

namespace settings {

CBasicDiaglog::CBasicDiaglog(ui::UiHost& host, std::string className, int resourceId)
    : Dialog(host, std::move(className), resourceId, "") {}

bool CBasicDiaglog::CollectParams(command::CommandParams&) { return false; }

void CBasicDiaglog::LoadParams(command::CommandParams&) {}

void CBasicDiaglog::SetHttpPort(int) {}

void CBasicDiaglog::ShowPage(bool show) {
    // A repeated hide would record every control as already hidden and lose the earlier state, so
    // an unchanged state returns early.
    if (show == m_shown) return;
    m_shown = show;
    if (!show) {
        m_hiddenBefore.clear();
        for (ui::Control* c : allControls()) {
            if (!c->visible) m_hiddenBefore.insert(c->id());
            c->visible = false;
        }
        return;
    }
    for (ui::Control* c : allControls()) c->visible = !m_hiddenBefore.count(c->id());
}

}  // namespace settings
