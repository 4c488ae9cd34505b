/*
 * Maps the twelve named commands to their codes and back, by linear search over a fixed table.
 * Every name and every code occurs once in the table, so the first match is the only one.
 */
#include "command/CommandCodes.h"

namespace command {
namespace {

struct NamedCode {
    std::string_view name;
    std::int32_t code;
};

constexpr NamedCode kNamedCodes[] = {
    {"getnetparam", kCodeGetNetParam},
    {"setnetparam", kCodeSetNetParam},
    {"modifyDevDevMaskMessage", kCodeSetDeviceName},
    {"CheckPasswd", kCodeCheckPassword},
    {"ModifyPasswd", kCodeModifyPassword},
    {"modifyDeviceNumber", kCodeSetDeviceNumber},
    {"modifyProductModel", kCodeSetProductModel},
    {"setRebootParm", kCodeSetRebootParam},
    {"getRebootParm", kCodeGetRebootParam},
    {"getUpdateKernelStatus", kCodeGetKernelStatus},
    {"httpRestart", kCodeRestart},
    {"checkallversion", kCodeCheckAllVersion},
};

}  // namespace

std::int32_t CommandCodeOf(std::string_view name) {
    for (const NamedCode& n : kNamedCodes)
        if (n.name == name) return n.code;
    // 0 is no code of the protocol, so it can stand for a name that has none.
    return 0;
}

std::string_view CommandNameOf(std::int32_t code) {
    for (const NamedCode& n : kNamedCodes)
        if (n.code == code) return n.name;
    // An empty view marks a code without a name; the table's views point at literals, so returned
    // names stay valid.
    return {};
}

}  // namespace command
