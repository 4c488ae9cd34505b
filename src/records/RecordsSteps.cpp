/*
 * Carries the shared personnel and attendance steps: each asks the cache whether the copy on disk
 * is stale, downloads it if so, reads the copy, and turns every failure or empty result into a
 * message box plus nullopt. The say helper returns nullopt, so a message and the return fit in one
 * statement.
 */
#include "records/RecordsSteps.h"

#include <sys/stat.h>

#include <cstdio>

namespace records {
namespace {

// A file this large is read under the busy dialog, so the window never freezes.
constexpr off_t kQuietReadMax = 3'000'000;

off_t fileSize(const std::string& path) {
    struct stat st {};
    // A file that cannot be stat-ed counts as size 0, so it is read without the busy dialog.
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

std::optional<std::vector<UserInfoRecord>> LoadPersonnel(RecordsCache& cache, std::int64_t stamp,
                                                         platform::ui::UiHost& host) {
    auto say = [&host](const char* text) {
        host.messageBox(text, "");
        return std::nullopt;
    };
    if (cache.needsDownload(RecordsFile::Personnel, stamp) && !cache.download(RecordsFile::Personnel, stamp))
        return say("下载用户信息文件失败!");

    std::optional<UserInfoList> list = ReadUserInfoFile(cache.files().userInfoPath());
    if (!list) say("打开userinfo文件失败!");
    // Standard error, not output: the automation port speaks on standard output.
    if (list && !list->hasVersion) std::fputs("读取版本号失败！\n", stderr);
    if (!list || !list->hasVersion) return say("读取用户信息文件异常!");
    if (list->records.empty()) return say("当前用户信息为空!");
    return std::move(list->records);
}

std::optional<AttendResult> QueryRecords(RecordsCache& cache, platform::ui::UiHost& host,
                                         const std::vector<TickedPerson>& ticked, const std::string& begin,
                                         const std::string& end) {
    // The stamp is asked anew at each query; a terminal that does not answer yields 0, below the
    // attendance minimum of 1, so an existing copy is used without a download.
    std::int64_t stamp = cache.timeStamp(RecordsFile::Attendance);
    if (cache.needsDownload(RecordsFile::Attendance, stamp)) {
        bool fetched = false;
        host.runBusy(platform::ui::BusyMode::Import, [&] { fetched = cache.download(RecordsFile::Attendance, stamp); });
        if (!fetched) {
            host.messageBox("下载打卡记录文件失败!", "");
            return std::nullopt;
        }
    }

    std::string path = cache.files().attendInfoPath();
    std::optional<AttendResult> result;
    auto query = [&] { result = QueryAttendanceFile(path, ticked, begin, end); };
    // A 5,000,000-byte copy is queried under the busy dialog; a 2,000,000-byte one runs directly
    // on the caller's thread.
    if (fileSize(path) > kQuietReadMax)
        host.runBusy(platform::ui::BusyMode::Import, query);
    else
        query();
    if (!result) host.messageBox("打开attendinfo文件失败!", "");
    if (!result || result->empty()) {
        host.messageBox("对不起，没有找到符合条件的记录!", "");
        return std::nullopt;
    }
    return result;
}

}  // namespace records
