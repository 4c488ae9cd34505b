/*
 * Lets the user set the device number and product model, and sends each to the device over HTTP.
 * onInit fills the edits with the current values and English texts when needed. onSet checks the
 * number's characters and length, then the model's presence, length and characters. Only when all
 * checks pass does it send the model and then the number through send, which upper-cases each
 * stored value first. The dialog closes only when both commands succeed.
 */
#include "settings/ModifyDeviceId.h"

#include "command/HttpCommand.h"
#include "platform/Text.h"
#include "platform/ui/UiLanguage.h"
#include "settings/IdentityChecks.h"

namespace settings {
namespace {

using platform::ui::tr;

// The only number lengths accepted, as measured by gbkLength; 10 is refused while 11 passes.
constexpr std::size_t kNumberLengths[] = {6, 8, 11};
// The longest model accepted, by the same measure.
constexpr std::size_t kModelMaxBytes = 30;

bool allowedNumberLength(std::size_t bytes) {
    for (std::size_t n : kNumberLengths)
        if (bytes == n) return true;
    return false;
}

}  // namespace

ModifyDeviceId::ModifyDeviceId(ui::UiHost& host, std::string ip, int httpPort, std::string currentNumber,
                               std::string currentModel)
    : Dialog(host, "ModifyDeviceId", kModifyDeviceIdDialog, "设置设备编号和产品型号"),
      m_currentNumber(std::move(currentNumber)),
      m_currentModel(std::move(currentModel)),
      m_endpoint(ip, httpPort) {
    add<ui::StaticText>(kDeviceNumberLabel, "设备编号：");
    add<ui::Edit>(kDeviceNumberEdit);
    add<ui::StaticText>(kNumberRequiredHint, "(*必填)");
    auto& embeddedLabel = add<ui::StaticText>(kEmbeddedNumberLabel, "嵌入式设备编号：");
    auto& embedded = add<ui::Edit>(kEmbeddedNumberEdit);
    // The embedded number row is kept hidden and disabled; onInit still copies the current number
    // into it.
    embeddedLabel.visible = embedded.visible = false;
    embedded.enabled = false;
    add<ui::StaticText>(kProductModelLabel, "产品型号：");
    add<ui::Edit>(kProductModelEdit);
    add<ui::StaticText>(kModelRequiredHint, "(*必填)");
    add<ui::StaticText>(kModelFormatHint, "(格式：SV-XXXXX-XX..)");
    add<ui::Button>(ui::IDOK, "设置");
    add<ui::Button>(ui::IDCANCEL, "取消");
    layout({ui::grid({ui::row({kDeviceNumberLabel, kDeviceNumberEdit, kNumberRequiredHint}),
                      ui::row({kEmbeddedNumberLabel, kEmbeddedNumberEdit}),
                      ui::row({kProductModelLabel, kProductModelEdit, kModelRequiredHint}),
                      ui::row({ui::label(""), kModelFormatHint})}),
            ui::buttons({ui::IDOK, ui::IDCANCEL})});
    on(ui::Event::Init, [this] { onInit(); });
    on(ui::IDOK, ui::Event::Clicked, [this] { onSet(); });
}

void ModifyDeviceId::onInit() {
    find(kDeviceNumberEdit)->text = m_currentNumber;
    find(kEmbeddedNumberEdit)->text = m_currentNumber;
    find(kProductModelEdit)->text = m_currentModel;
    // The values are filled before the language check, so both languages get them.
    if (platform::ui::chinese()) return;
    find(kDeviceNumberLabel)->text = "Device ID:";
    find(kProductModelLabel)->text = "Produce Model:";
    find(kModelFormatHint)->text = "(Format:SV-XXXXX-XX...)";
    find(kNumberRequiredHint)->text = "(*Required)";
    find(kModelRequiredHint)->text = "(*Required)";
    find(ui::IDOK)->text = "OK";
    find(ui::IDCANCEL)->text = "Cancel";
    setCaption("Set Device ID and Produce ID");
}

bool ModifyDeviceId::send(const char* command, const char* key, std::string& value) {
    // the stored text itself is upper-cased: a retry sends it so again
    value = platform::toUpperAscii(value);
    command::CommandParams params{{key, value}}, reply;
    // True only when the exchange succeeded; the reply is not read.
    return command::ExchangeCommand(m_endpoint, params, reply, command);
}

void ModifyDeviceId::onSet() {
    m_newNumber = find(kDeviceNumberEdit)->text;
    // CheckNameChars shows its own message, so a refusal just returns.
    if (!CheckNameChars(m_newNumber, host())) return;
    if (!allowedNumberLength(platform::gbkLength(m_newNumber))) {
        messageBox(tr("新输入的设备编号长度不符，长度必须为6个字符，8个字符或者11个字符",
                      "The length of decice ID should be 6 or 8 or 11"));
        return;
    }
    m_newModel = find(kProductModelEdit)->text;
    if (m_newModel.empty()) {
        messageBox(tr("请输入产品型号！！", "Please input product ID"));
        return;
    }
    if (platform::gbkLength(m_newModel) > kModelMaxBytes) {
        messageBox(tr("新输入的产品型号过长，请重新输入", "The length of product ID is too long"));
        return;
    }
    // The model's characters are checked after its length, so an over-long model with a forbidden
    // character gets the length message.
    if (!CheckNameChars(m_newModel, host())) return;

    // The number is sent only once the model was accepted; if the number then fails, the model
    // already sent stays with the device and the failure message is shown.
    if (send("modifyProductModel", "productver", m_newModel) && send("modifyDeviceNumber", "newDeviceNumber", m_newNumber)) {
        messageBox(tr("设置成功!", "Set Success"));
        end(ui::IDOK);
        return;
    }
    // The dialog stays open after a failure so the user can correct and retry.
    messageBox(tr("设置失败!", "Set Fail"));
}

}  // namespace settings
