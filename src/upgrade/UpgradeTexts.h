/*
 * Holds the upgrade's status texts as pairs of Chinese and English strings, plus the lookup that
 * maps a device's reply value to its refusal text. Workers and the package checks pass Text
 * objects around and call now() when they write. The language in effect at that moment therefore
 * decides which string is shown.
 */
#pragma once
// The status texts the upgrade writes into a device's row, in both languages.
#include <cstddef>
#include <string>

#include "platform/ui/UiLanguage.h"

namespace upgrade::texts {

// A Text holds two pointers to string literals and owns nothing.
struct Text {
    const char* chinese;
    const char* english;
    // The choice goes through tr each time now() is called.
    const char* now() const { return platform::ui::tr(chinese, english); }
};

// A reply value that ends a worker, and the status it writes.
struct Refusal {
    const char* value;
    // A reference to a Text, so the table must not outlive the texts it names. The ones in this
    // file are inline constexpr.
    const Text& status;
};

// The status of the first refusal whose value the reply gave; nullptr: none, go on.
template <std::size_t N>
const Text* RefusalFor(const Refusal (&refusals)[N], const std::string& value) {
    // The entries are searched in table order with an exact, case-sensitive std::string
    // comparison.
    for (const Refusal& r : refusals)
        if (value == r.value) return &r.status;
    return nullptr;
}

// The two connecting texts differ only in their English wording: one for the kernel path, one for
// the application path.
inline constexpr Text kConnectingKernel{"正在建立连接...", "Connect....."};
inline constexpr Text kConnectingApp{"正在建立连接...", "Connecting..."};
// This is written when the device reports that it is already being upgraded.
inline constexpr Text kDeviceBusy{"IPC设备内核升级中,请等升级完成后在进行操作", "Updating kernel,please waiting..."};
inline constexpr Text kPackageUnreadable{"升级文件无法读取,未发送", "Cannot read the upgrade file, nothing sent"};
inline constexpr Text kWorkerNotStarted{"升级线程无法启动,未升级", "Cannot start the upgrade worker, not upgraded"};

// the version check
inline constexpr Text kCheckUnreachable{"通知设备升级失败,对方网络无法到达", "Can not connect the devices"};
// The three version-check refusals, matched to checkresult values 3, 2 and 1 in CheckAllVersion.
inline constexpr Text kHardwareMismatch{"硬件版本号不相等", "Hardware version not match"};
inline constexpr Text kKernelMismatch{"内核版本号不匹配", "Kernel version not match"};
inline constexpr Text kAppVersionLower{"应用程序版本号小于当前版本", "App version not match"};

// kernel
inline constexpr Text kTcpUploading{"文件上传中..", "Uploading file..."};
inline constexpr Text kWritingKernel{"内核烧写中,请勿断电......", "Writing kernel,Please do not power off.."};
// In English, waiting for the reboot and a finished write (kKernelWritten) read the same.
inline constexpr Text kKernelAwaitingReboot{"内核升级结束，等待重启", "Update succ"};
inline constexpr Text kKernelUnreachable{"通知设备升级失败,对方网络无法到达", "Can not connect the device"};
inline constexpr Text kKernelMessageWrong{"升级消息有误", "Update message is wrong.."};
inline constexpr Text kKernelTooOld{"内核版本太旧", "Kernel version is too old"};
inline constexpr Text kDeviceMemoryLow{"设备内存不足", "The memory of device is not enough"};
inline constexpr Text kHttpUploading{"正在上传文件,请等待......", "Uploading file..."};
inline constexpr Text kKernelUploadFailed{"上传失败", "Upload File Fail"};
inline constexpr Text kKernelWritten{"升级完成，稍后重启，完成内核升级", "Update succ"};
// Both fields hold the Chinese text, so this status reads the same in either language.
inline constexpr Text kFlashProblem{"还没烧写完成，设备Flash存在问题", "还没烧写完成，设备Flash存在问题"};

// application
inline constexpr Text kAppTcpUploaded{"上传成功，设备即将重启，请稍后重新搜索设备", "Upload success, Rebooting..."};
// The same Chinese text as the TCP upload success, with different English wording.
inline constexpr Text kAppHttpUploaded{"上传成功，设备即将重启，请稍后重新搜索设备", "Upload success,Device reboot later"};
inline constexpr Text kAppUploadFailed{"上传失败", "Upload fail"};

// the buttons
inline constexpr Text kAppNameWrong{"版本号或者长度有误", "Version or Length Error"};
// For a refused kernel package name; kNoFileAttributes covers an empty file or one whose size
// cannot be read.
inline constexpr Text kKernelNameWrong{"文件名，文件长度,内核版本,应用版本,以及硬件版本长度或版本有误!", "Update File Error"};
inline constexpr Text kNoFileAttributes{"获取文件属性失败", "Get File Attribute Fail"};

}  // namespace upgrade::texts
