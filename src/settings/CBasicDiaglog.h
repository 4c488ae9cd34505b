#pragma once
// A settings page: a dialog without a caption that a container places inside
// itself and drives through the operations below.
#include <set>
#include <string>

#include "command/CommandParams.h"
#include "platform/ui/Dialog.h"

namespace settings {

namespace ui = platform::ui;

inline constexpr int kBasicPageDialog = 131;

class CBasicDiaglog : public ui::Dialog {
public:
    CBasicDiaglog(ui::UiHost& host, std::string className, int resourceId = kBasicPageDialog);

    // Checks the controls and fills params; false, after telling the user, when refused.
    virtual bool CollectParams(command::CommandParams& params);
    int GetPageIndex() const { return m_pageIndex; }
    void SetPageIndex(int index) { m_pageIndex = index; }
    const std::string& GetSetCommand() const { return m_setCommand; }
    void SetSetCommand(std::string name) { m_setCommand = std::move(name); }
    const std::string& GetGetCommand() const { return m_getCommand; }
    void SetGetCommand(std::string name) { m_getCommand = std::move(name); }
    // Fills the controls from the device's answer to the get command.
    virtual void LoadParams(command::CommandParams& reply);
    virtual void SetHttpPort(int port);

    // The page's own initialisation, run by its container when it creates the page.
    virtual void InitPage() {}

    // A hidden page hides all its controls; shown again, each control has the
    // visibility it had before.
    void ShowPage(bool show);
    bool PageShown() const { return m_shown; }

private:
    int m_pageIndex = 0;
    std::string m_setCommand;
    std::string m_getCommand;
    bool m_shown = true;
    std::set<int> m_hiddenBefore;
};

}  // namespace settings
