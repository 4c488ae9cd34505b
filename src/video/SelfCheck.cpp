#include "video/SelfCheck.h"

#include <cerrno>
#include <cstdio>
#include <exception>

#include "command/HttpCommand.h"
#include "platform/Log.h"
#include "platform/Timing.h"
#include "platform/ui/QuietMessages.h"
#include "platform/ui/UiLanguage.h"
#include "video/CameraLink.h"

namespace video {
namespace {

using platform::ui::tr;

constexpr const char* kCheckCommand = "sdcheck";
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

std::string keyText(const std::string& value, const char* unsupported) {
    return value == kYes ? "DOWN" : value == kNo ? "UP" : unsupported;
}

}  // namespace

StatusTexts StatusTextsOf(const command::CommandParams& reply) {
    const char* noSupport = tr(kNotSupported, "No Support");
    StatusTexts t;
    std::string sd = command::ValueOf(reply, "sdstatus");
    t.sdCard = sd == kYes ? tr("已插入", "Insert") : sd == kNo ? tr("未插入", "No Insert") : noSupport;
    // the reset key's box has no English text for an unknown state
    t.resetKey = keyText(command::ValueOf(reply, "resetbtnstatus"), kNotSupported);
    t.alarm1 = keyText(command::ValueOf(reply, "AlarmKey1"), noSupport);
    t.alarm2 = keyText(command::ValueOf(reply, "AlarmKey2"), noSupport);
    return t;
}

StatusTexts StartingStatusTexts() { return {kNotSupported, kNotSupported, kNotSupported, kNotSupported}; }

SelfCheck::SelfCheck(command::DeviceEndpoint endpoint, std::function<void(const StatusTexts&)> show)
    : m_endpoint(std::move(endpoint)), m_show(std::move(show)) {}

SelfCheck::~SelfCheck() { stop(); }

void SelfCheck::start() {
    if (m_thread.joinable()) return;
    m_thread = std::thread([this] { run(); });
}

void SelfCheck::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void SelfCheck::run() {
    platform::ui::QuietMessages quiet;  // the boxes are the report; a message box would hold the thread
    platform::WriteLog(kLogSource, __LINE__, "开启检测执行线程");
    std::unique_lock lock(m_mutex);
    while (!m_stop && m_failures < kFailuresToStop) {
        lock.unlock();
        checkOnce();
        lock.lock();
        // the pause ends early when the window closes: nobody waits for a poll no one will see
        m_wake.wait_for(lock, platform::timing().selfCheckPoll, [this] { return m_stop.load(); });
    }
}

void SelfCheck::checkOnce() {
    try {
        command::CommandParams reply;
        if (!command::QueryCommand(m_endpoint, reply, kCheckCommand, &m_stop)) ++m_failures;
        if (m_unreachable) {
            m_unreachable = false;
            platform::WriteLog(kLogSource, __LINE__, "连接恢复");
        }
        m_show(StatusTextsOf(reply));
    } catch (const std::exception&) {
        if (m_stop) return;  // the window closed mid-poll
        // the first failure in a row is logged; the boxes show no stale value as current
        if (!m_unreachable) {
            m_unreachable = true;
            char text[160];
            std::snprintf(text, sizeof text, "与设备连接可能出现问题，请检查下，并重新检测\r\n%d", errno);
            platform::WriteLog(kLogSource, __LINE__, "连接失败:%s", text);
        }
        m_show(StartingStatusTexts());
    }
}

}  // namespace video
