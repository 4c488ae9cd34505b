/*
 * Maps each Chinese text a window carries to its English through one constant table searched front
 * to back. EnglishText gives the raw lookup, and WindowText adds the EnglishWindowTexts switch and
 * falls back to the Chinese, so its caller always gets a string to show. Keys must match byte for
 * byte: the table keeps the ASCII colon of "通道1:" apart from the full-width one of "IP地址：", and a
 * label written with the other colon finds nothing.
 */
#include "platform/ui/EnglishTexts.h"

#include <algorithm>
#include <iterator>

#include "platform/ui/UiLanguage.h"

namespace platform::ui {
namespace {

// One pair of the table. The key is a string_view, so it compares with the looked-up text without
// allocating. The English is a literal's pointer, which EnglishText can return as it is.
struct Entry {
    std::string_view chinese;
    const char* english;
};

// clang-format off
constexpr Entry kTexts[] = {
    // shared by several windows
    {"确定", "OK"}, {"取消", "Cancel"}, {"设置", "Set"}, {"修改", "Modify"}, {"搜索", "Search"},
    {"序列", "No."}, {"序号", "No."}, {"卡号", "Card No."},
    // the main window
    {"设备管理工具", "Device Management Tool"},
    {"基础功能", "Basic Functions"},
    {"考勤机特色功能(带有考勤机的设备是拍照IPC)", "Attendance Functions (a device with an attendance machine is a photo IPC)"},
    {"列表显示:", "Show:"}, {"所有设备", "All devices"}, {"考勤设备", "Attendance devices"}, {"监控设备", "Monitoring devices"},
    {"串口类型设置", "Serial Type"}, {"NTP服务器设置", "NTP Servers"}, {"考勤信息管理", "Attendance Records"},
    {"设置考勤时间", "Attendance Periods"}, {"拍照IPC服务器", "Photo IPC Server"}, {"绑定拍照IPC", "Bind Photo IPC"},
    {"绑定闸机签到码", "Bind Gate Sign-in Code"}, {"设置音箱号", "Speaker Numbers"}, {"远距离刷卡参数", "Long-range Card Reading"},
    {"是否考勤设备", "Attendance Device"}, {"考勤机设备编号", "Attendance Device ID"},
    {"与考勤服务器连接状态", "Attendance Server Link"},
    // terminal settings: door, alarm and gate
    {"考勤机参数设置", "Attendance Machine Parameters"}, {"获取地址", "Get Address"}, {"设置地址", "Set Address"},
    {"关闭绿灯提示", "Green Light Off"}, {"设置方向", "Set Direction"}, {"门禁设置:", "Door:"},
    {"开锁后自动锁门时间：", "Lock again after unlocking:"}, {"(限制0-254秒)", "(0-254 s)"},
    {"TF卡报警开关设置:", "TF Card Alarm:"}, {"报警开关状态：", "Alarm:"}, {"闸机", "Gate"}, {"通道", "Channel"},
    {"当前通道地址:", "Channel address:"}, {"修改地址绿灯和方向", "Address, Green Light and Direction"},
    {"当前通道新的地址:", "New channel address:"}, {"(范围:0-7)", "(0-7)"}, {"通道方向：", "Channel direction:"},
    {"(值:0或1)", "(0 or 1)"},
    // attendance server, photo server and bindings
    {"配置考勤服务器地址", "Attendance Server Address"}, {"是否使用自架服务器", "Use an own server"},
    {"考勤服务器IP:", "Attendance server IP:"}, {"考勤服务器端口：", "Attendance server port:"},
    {"设置拍照IPC服务器地址", "Photo IPC Server Address"}, {"IP地址：", "IP Address:"},
    {"(注意:未绑定的通道,设备编号请放空)", "(Leave the device number of an unbound channel empty)"},
    {"绑定二维码", "Bind QR Code"}, {"(注意:二维码不可重复,未绑定的通道,请放空)", "(QR codes must differ; leave an unbound channel empty)"},
    {"通道1:", "Channel 1:"}, {"通道2:", "Channel 2:"}, {"通道3:", "Channel 3:"}, {"通道4:", "Channel 4:"},
    {"通道5:", "Channel 5:"}, {"通道6:", "Channel 6:"}, {"通道7:", "Channel 7:"}, {"通道8:", "Channel 8:"},
    // attendance periods, card reading, class speakers
    {"设置考勤机考勤时间", "Attendance Periods"}, {"请选择时间段:", "Period:"}, {"出勤类型:", "Attendance type:"},
    {"签到时间:", "Sign-in time:"}, {"签退时间:", "Sign-out time:"},
    {"读卡次数:", "Read count:"}, {"读卡时间:", "Read time:"}, {"0-255秒", "0-255 s"},
    {"【音箱号若设置多个请用逗号隔开,如1,2,3  广播请配置第一音箱号为255】",
     "[Separate several speaker numbers by commas, as 1,2,3; for a broadcast make 255 the first]"},
    {"班级ID:", "Class ID:"}, {"班级名称:", "Class name:"}, {"音箱号:", "Speaker number:"},
    {"绑定音箱号和设置频段通道", "Speaker Numbers and RF Band"}, {"绑定", "Bind"}, {"调试", "Test"},
    {"音    量:", "Volume:"}, {"关联班级:", "Classes:"}, {"RF频段：", "RF band:"},
    {"班级ID", "Class ID"}, {"班级名称", "Class Name"}, {"绑定音箱号", "Speaker Numbers"},
    // personnel and attendance records
    {"持卡人姓名", "Cardholder"}, {"全选", "Select All"}, {"导出考勤机人员名单", "Export Personnel List"},
    {"查询", "Query"}, {"查询考勤记录", "Query Attendance Records"}, {"开始时间:", "From:"}, {"结束时间:", "To:"},
    {"考勤记录信息", "Attendance Records Found"}, {"持卡人", "Cardholder"}, {"出勤状态", "Status"}, {"时间", "Time"},
    {"导出考勤记录信息", "Export Attendance Records"},
    // device settings
    {"保存", "Save"}, {"设备名修改", "Device Name"}, {"原设备名：", "Old name:"}, {"新设备名：", "New name:"},
    {"密码修改", "Change Password"}, {"旧密码：", "Old password:"}, {"新密码：", "New password:"},
    {"重复输入：", "Repeat:"}, {"更新密码", "Change"}, {"取消更新", "Cancel"},
    {"485串口配置", "RS-485 Serial Type"}, {"485串口配置：", "RS-485 serial type:"},
    {"请选择NTP:", "NTP server number:"}, {"NTP服务器:", "NTP server:"}, {"NTP端口:", "NTP port:"},
    {"设置设备编号和产品型号", "Device ID and Product Model"}, {"设备编号：", "Device ID:"}, {"(*必填)", "(*required)"},
    {"嵌入式设备编号：", "Embedded device ID:"}, {"产品型号：", "Product model:"},
    {"(格式：SV-XXXXX-XX..)", "(format: SV-XXXXX-XX..)"},
    // the device list's states, short enough for the columns' widths; the TF card's parts are joined
    // with ", " after the first
    {"否", "No"}, {"是(考勤机)", "Yes (terminal)"}, {"是(拍照IPC)", "Yes (photo IPC)"},
    {"未知", "Unknown"}, {"已连接", "Connected"}, {"未连接", "Not connected"},
    {"正常", "Normal"}, {"不正常", "Abnormal"}, {"未挂载未绑定", "Unmounted, unbound"},
    {"不支持该功能", "Not supported"}, {"已插入", "Card in"}, {"未插入", "No card"}, {"未挂载", "Unmounted"},
    {"已绑定", "bound"}, {"未绑定", "unbound"}, {"存在脏数据", "dirty data"},
};
// clang-format on

}  // namespace

// A linear scan where the first entry whose key equals the text wins. The returned pointer names a
// string literal, so it stays valid for the whole run. Several keys share one English ("序列" and
// "序号" both give "No."), so the mapping cannot be reversed. Example: "确定" gives "OK", while "确定 "
// with a trailing space gives nullptr.
const char* EnglishText(std::string_view chinese) {
    const auto* found = std::find_if(std::begin(kTexts), std::end(kTexts), [&](const Entry& e) { return e.chinese == chinese; });
    // find_if signals no match with the end iterator, not with null, so the comparison turns that
    // case into nullptr.
    return found == std::end(kTexts) ? nullptr : found->english;
}

// With the switch off, no lookup is made at all; with it on, a text the table lacks comes back
// unchanged. Example: "查询" gives "Query" while English is on and "查询" while it is off.
std::string WindowText(std::string_view chinese) {
    const char* english = EnglishWindowTexts ? EnglishText(chinese) : nullptr;
    // std::string(chinese) copies the view, so the result never refers to the caller's buffer.
    return english ? english : std::string(chinese);
}

}  // namespace platform::ui
