/*
 * Reads and writes the long-distance card parameters, a read count and a read time, each from 0 to
 * 255. onInit fetches them with handletype 0 and closes the dialog if that fails. onOk runs
 * refusal, which returns the message of the first failed check. Only when that message is empty
 * does it send both values with handletype 1 through WriteClosingOnSuccess.
 */
#include "attendance/CRemoteCardParam.h"

#include "attendance/SettingWrite.h"
#include "attendance/TypedNumber.h"
#include "command/CommandCodes.h"
#include "command/TcpExchange.h"

namespace attendance {
namespace {

// The upper bound for both fields, passed to TypedNumberWithin.
constexpr int kMaxReadValue = 255;

}  // namespace

CRemoteCardParam::CRemoteCardParam(ui::UiHost& host, std::string ip, int httpPort)
    : Dialog(host, "CRemoteCardParam", kRemoteCardParamDialog, "远距离刷卡参数"), m_endpoint(ip, httpPort) {
    add<ui::Edit>(kReadCountEdit);
    add<ui::Edit>(kReadTimeEdit);
    add<ui::Button>(ui::IDOK, "确定");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid({ui::row({ui::label("读卡次数:"), kReadCountEdit, ui::label("0-255")}),
                      ui::row({ui::label("读卡时间:"), kReadTimeEdit, ui::label("0-255秒")})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onOk(); });
}

void CRemoteCardParam::onInit() {
    command::CommandParams reply;
    if (!command::TcpExchange(m_endpoint.tcp, {{"handletype", "0"}}, reply, command::kCodeLongDistanceCard)) {
        end(ui::IDCANCEL);
        return;
    }
    find(kReadCountEdit)->text = reply["readcount"];
    find(kReadTimeEdit)->text = reply["readtime"];
}

std::string CRemoteCardParam::refusal() const {
    const std::string& count = find(kReadCountEdit)->text;
    const std::string& time = find(kReadTimeEdit)->text;
    // Emptiness is checked before range so that an empty field gets its own message. The count is
    // checked before the time, so only the first problem is reported.
    if (count.empty()) return "读取次数为空";
    if (!TypedNumberWithin(count, kMaxReadValue)) return "读取次数不在范围0-255";
    if (time.empty()) return "读取时间为空";
    if (!TypedNumberWithin(time, kMaxReadValue)) return "读取时间不在范围0-255";
    return {};
}

void CRemoteCardParam::onOk() {
    if (std::string refused = refusal(); !refused.empty()) {
        messageBox(refused);
        return;
    }
    WriteClosingOnSuccess(*this, m_endpoint.tcp,
                          {{"handletype", "1"},
                           {"readcount", find(kReadCountEdit)->text},
                           {"readtime", find(kReadTimeEdit)->text}},
                          command::kCodeLongDistanceCard);
}

}  // namespace attendance
