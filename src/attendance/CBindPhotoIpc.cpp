/*
 * Reads and writes which devices the terminal's channels are bound to, in photo-IPC or gate
 * sign-in QR-code mode as chosen by m_mode. onInit asks with handtype 0 and fills the channel
 * edits from the "&"-separated devicenos list; if that read fails, it closes the dialog. onOk
 * collects the first four channels and refuses separators inside a channel, self-binding in photo
 * mode and repeats in QR mode. It then writes the list with handtype 1. A result of "5" is a
 * refusal: its message is shown and the dialog stays open.
 */
#include "attendance/CBindPhotoIpc.h"

#include <vector>

#include "attendance/BindingChecks.h"
#include "attendance/ListText.h"
#include "command/TcpExchange.h"

namespace attendance {
namespace {

constexpr int kChannels[] = {kChannel1Edit, kChannel2Edit, kChannel3Edit, kChannel4Edit,
                             kChannel5Edit, kChannel6Edit, kChannel7Edit, kChannel8Edit};
// Only the first four edits are shown and sent, although onInit fills all eight from the reply.
constexpr std::size_t kWrittenChannels = 4;
constexpr const char* kRefusedResult = "5";

}  // namespace

CBindPhotoIpc::CBindPhotoIpc(ui::UiHost& host, std::string ip, int httpPort, command::CommandCode mode,
                             std::string ownNumber)
    : Dialog(host, "CBindPhotoIpc", kBindPhotoIpcDialog, "绑定拍照IPC"),
      m_endpoint(ip, httpPort),
      m_mode(mode),
      m_ownNumber(std::move(ownNumber)) {
    std::vector<ui::LayoutItem> rows;
    for (std::size_t k = 0; k < std::size(kChannels); ++k) {
        auto& edit = add<ui::Edit>(kChannels[k]);
        // channels 5 to 8 are in the resource but never shown
        edit.visible = k < kWrittenChannels;
        if (edit.visible) rows.push_back(ui::row({ui::label("通道" + std::to_string(k + 1) + ":"), kChannels[k]}));
    }
    add<ui::StaticText>(kBindingHint, "(注意:未绑定的通道,设备编号请放空)");
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid(rows), kBindingHint, ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CBindPhotoIpc::onInit() {
    if (qrCodeMode()) {
        setCaption("绑定二维码");
        find(kBindingHint)->text = "(注意:二维码不可重复,未绑定的通道,请放空)";
    }
    command::CommandParams reply;
    if (!command::TcpExchange(m_endpoint.tcp, {{"handtype", "0"}}, reply, m_mode)) {
        end(ui::IDCANCEL);
        return;
    }
    std::vector<std::string> entries = SplitList(reply["devicenos"]);
    // Entries past the eighth are ignored. An empty entry leaves its edit as it was, so "A&&C"
    // fills channels 1 and 3.
    for (std::size_t k = 0; k < entries.size() && k < std::size(kChannels); ++k)
        if (!entries[k].empty()) find(kChannels[k])->text = entries[k];
}

void CBindPhotoIpc::onOk() {
    std::vector<std::string> channels;
    for (std::size_t k = 0; k < kWrittenChannels; ++k) channels.push_back(find(kChannels[k])->text);
    // the separator inside a channel would split it and shift the others
    if (std::size_t k = ChannelHoldingSeparator(channels); k < channels.size()) {
        messageBox("通道" + std::to_string(k + 1) + "不可含有&!");
        return;
    }
    // Self-binding is checked only in photo mode, and repeats only in QR mode.
    if (!qrCodeMode() && BindsOwnNumber(m_ownNumber, channels)) {
        messageBox("不可绑定自己!");
        return;
    }
    if (qrCodeMode() && HasRepeatedEntry(channels)) {
        messageBox("不可重复绑定!");
        return;
    }
    command::CommandParams request{{"handtype", "1"}, {"devicenos", DeviceNumbersText(channels)}}, reply;
    // The exchange's return value is not used; the outcome is judged only by the reply's result.
    // Success closes the dialog, "5" shows the device's message, and anything else reports
    // failure.
    command::TcpExchange(m_endpoint.tcp, request, reply, m_mode);
    const std::string& result = reply["result"];
    if (result == command::kResultSucceeded) {
        messageBox("设置成功!");
        end(ui::IDOK);
    } else if (result == kRefusedResult) {
        messageBox(RefusalText(reply["message"]));
    } else {
        messageBox("设置失败!");
    }
}

}  // namespace attendance
