/*
 * Asks for the old password and the new one twice, then sends them to the device as the
 * "ModifyPasswd" command over the HTTP endpoint. The constructor builds three masked edits and
 * wires Init and OK. onInit swaps in English texts when needed. onChange, run on OK, digests the
 * texts when the dialog was told to, checks that the two new ones match, and closes the dialog
 * only when the device answers with the accepted result.
 */
#include "settings/CModifyPasswd.h"

#include "command/HttpCommand.h"
#include "platform/ui/UiLanguage.h"
#include "settings/IdentityChecks.h"

namespace settings {
namespace {

using platform::ui::tr;

// Each of the three edits accepts at most this many characters.
constexpr int kPasswordMaxChars = 32;
// The reply's "result" value that means the device took the change; any other value is reported as
// a failure.
constexpr const char* kAccepted = "OK";

}  // namespace

CModifyPasswd::CModifyPasswd(ui::UiHost& host, std::string ip, int httpPort, bool digest)
    : Dialog(host, "CModifyPasswd", kModifyPasswdDialog, "密码修改"), m_digest(digest), m_endpoint(ip, httpPort) {
    add<ui::StaticText>(kOldPasswordLabel, "旧密码：");
    add<ui::StaticText>(kNewPasswordLabel, "新密码：");
    add<ui::StaticText>(kRepeatPasswordLabel, "重复输入：");
    for (int id : {kOldPasswordEdit, kNewPasswordEdit, kRepeatPasswordEdit}) {
        auto& edit = add<ui::Edit>(id);
        edit.password = true;
        edit.maxLength = kPasswordMaxChars;
    }
    add<ui::Button>(ui::IDOK, "更新密码");
    add<ui::Button>(ui::IDCANCEL, "取消更新");
    layout({ui::grid({ui::row({kOldPasswordLabel, kOldPasswordEdit}), ui::row({kNewPasswordLabel, kNewPasswordEdit}),
                      ui::row({kRepeatPasswordLabel, kRepeatPasswordEdit})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onChange(); });
}

void CModifyPasswd::onInit() {
    // The Chinese texts set in the constructor stay as they are; only other languages get the
    // English ones.
    if (platform::ui::chinese()) return;
    find(kOldPasswordLabel)->text = "Old Password:";
    find(kNewPasswordLabel)->text = "New Password:";
    find(kRepeatPasswordLabel)->text = "Input again:";
    find(ui::IDOK)->text = "Change";
    find(ui::IDCANCEL)->text = "Cancel";
    setCaption("Change Password");
}

void CModifyPasswd::onChange() {
    std::string oldPassword = find(kOldPasswordEdit)->text;
    std::string newPassword = find(kNewPasswordEdit)->text;
    std::string repeated = find(kRepeatPasswordEdit)->text;
    // Digesting before the comparison keeps the match check the same, since equal texts give equal
    // digests.
    if (m_digest) {
        oldPassword = PasswordDigest(oldPassword);
        newPassword = PasswordDigest(newPassword);
        repeated = PasswordDigest(repeated);
    }
    command::CommandParams params{{"oldpasswd", oldPassword}, {"newpasswd", newPassword}, {"repeatpasswd", repeated}};
    if (newPassword != repeated) {
        messageBox(tr("两次新密码必须一致", "The retyped password must match the password you typed above it"));
        return;
    }
    command::CommandParams reply;
    // When the exchange itself fails, this returns with no message here and the dialog stays open.
    if (!command::ExchangeCommand(m_endpoint, params, reply, "ModifyPasswd")) return;
    if (reply["result"] == kAccepted) {
        messageBox(tr("更新成功", "Update Succ"));
        // Only success closes the dialog; a refusal leaves it open for another try.
        end(ui::IDOK);
        return;
    }
    messageBox(tr("更新失败", "Update Fail"));
}

}  // namespace settings
