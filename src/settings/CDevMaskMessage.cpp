/*
 * Renames a device: the dialog shows the current name read-only, checks the new name's length and
 * characters, and sends it with modifyDevDevMaskMessage; m_changed records whether the device
 * accepted it.
 */
#include "settings/CDevMaskMessage.h"

#include "command/HttpCommand.h"
#include "platform/Text.h"
#include "platform/ui/UiLanguage.h"
#include "settings/IdentityChecks.h"

namespace settings {
namespace {

using platform::ui::tr;

constexpr std::size_t kNameMaxBytes = 30;

}  // namespace

CDevMaskMessage::CDevMaskMessage(ui::UiHost& host, std::string ip, int httpPort, std::string currentName)
    : Dialog(host, "CDevMaskMessage", kDevMaskMessageDialog, "设备名修改"),
      m_currentName(std::move(currentName)),
      m_endpoint(ip, httpPort) {
    add<ui::StaticText>(kOldNameLabel, "原设备名：");
    add<ui::Edit>(kOldNameEdit).enabled = false;
    add<ui::StaticText>(kNewNameLabel, "新设备名：");
    add<ui::Edit>(kNewNameEdit);
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid({ui::row({kOldNameLabel, kOldNameEdit}), ui::row({kNewNameLabel, kNewNameEdit})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CDevMaskMessage::onInit() {
    find(kOldNameEdit)->text = m_currentName;
    if (platform::ui::chinese()) return;
    find(kOldNameLabel)->text = "Old Dev Name";
    find(kNewNameLabel)->text = "New Dev Name";
    find(ui::IDOK)->text = "OK";
    find(ui::IDCANCEL)->text = "Cancel";
    setCaption("Change Device Name");
}

void CDevMaskMessage::onOk() {
    m_newName = find(kNewNameEdit)->text;
    command::CommandParams params{{"newDevMaskMessage", m_newName}}, reply;
    std::size_t length = platform::gbkLength(m_newName);
    // The length is measured by gbkLength against kNameMaxBytes: an empty name or one above 30 is
    // refused and the dialog stays open.
    if (length < 1 || length > kNameMaxBytes) {
        messageBox(tr("输入字符大于30或为空", "Input String > 30,or null"));
        return;
    }
    // A refusal from CheckNameChars also keeps the dialog open for correction.
    if (!CheckNameChars(m_newName, host())) return;
    if (command::ExchangeCommand(m_endpoint, params, reply, "modifyDevDevMaskMessage")) {
        messageBox(tr("更新成功", "Update Succ"));
        m_changed = true;
    } else {
        messageBox(tr("更新失败", "Update Fail"));
    }
    // The dialog ends with IDOK whether or not the device accepted the name, so only m_changed
    // tells the two apart.
    end(ui::IDOK);
}

}  // namespace settings
