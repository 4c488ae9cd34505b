/*
 * Plays the upgrade side of one device: handle answers the version check, kernel announcement and
 * write polls, received compares each upload with the package file read at construction, and
 * version reports the result. One mutex guards the announcement, image and poll state, and the
 * current version. A kernel upgrade over HTTP pieces completes in this order: UpdateKernel
 * answered with kOk, then a matching "image" upload, then enough CheckKernelWriteStatus polls. Any
 * other matching upload switches the version at once.
 */
#include "devsim/UpgradeSide.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace devsim {
namespace {

constexpr const char* kOk = "10000";
constexpr const char* kWritten = "yes";
constexpr const char* kNotYet = "no";

std::string valueOf(const Params& p, const char* key) {
    auto it = p.find(key);
    return it == p.end() ? std::string() : it->second;
}

// "HW_K22_5.1.0373_A" -> "K22_5.1.0373": what the device calls itself once it
// runs the package (the record's version field holds 15 characters).
std::string versionOfName(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    std::size_t first = name.find('_');
    // Finds the third underscore. For "HW_K22_5.1.0373_A" the underscores are at 2, 6 and 15, so
    // the result is substr(3, 12) = "K22_5.1.0373".
    std::size_t third = first == std::string::npos ? first : name.find('_', name.find('_', first + 1) + 1);
    if (third == std::string::npos) return name;
    return name.substr(first + 1, third - first - 1);
}

}  // namespace

UpgradeSide::UpgradeSide(const std::string& address, const UpgradeConfig& config, Journal& journal)
    : m_address(address), m_config(config), m_journal(journal) {
    if (m_config.package.empty()) return;
    std::ifstream in(m_config.package, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the package " + m_config.package);
    m_package.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_packageVersion = versionOfName(m_config.package);
}

std::string UpgradeSide::checkResult(const Params& request) const {
    // handle calls this only when m_config.versions is set.
    const UpgradeConfig::Versions& mine = *m_config.versions;
    if (valueOf(request, "hardver") != mine.hardware) return "3";
    bool application = valueOf(request, "checkqen") == "1";
    // an application runs on the kernel it was built for
    if (application && valueOf(request, "kernelver") != mine.kernel) return "2";
    // Compares strings, not numbers, so "10" counts as older than "9".
    if (valueOf(request, "qenipcver") < mine.application) return "1";
    return "0";
}

std::optional<Params> UpgradeSide::handle(const std::string& name, const Params& request) {
    std::lock_guard lock(m_mutex);
    if (name == "checkallversion" && m_config.versions) {
        if (!m_config.versionCheck) return Params{{"result", kOk}};
        return Params{{"result", kOk}, {"checkresult", checkResult(request)}};
    }
    if (name == "UpdateKernel") {
        // Only a successful announcement arms the upgrade; any UpdateKernel also restarts the
        // image and poll count.
        m_kernelAnnounced = m_config.updateKernelResult == kOk;
        m_imageGood = false;
        m_polls = 0;
        return Params{{"result", m_config.updateKernelResult}};
    }
    if (name == "CheckKernelWriteStatus") {
        ++m_polls;
        // With writePolls 3, the third poll after a good image reports written; a writePolls of 0
        // never does.
        bool written = m_imageGood && m_config.writePolls > 0 && m_polls >= m_config.writePolls;
        if (written && m_kernelAnnounced) {
            m_kernelAnnounced = false;
            upgraded();
        }
        // pollWithoutResult leaves the result out of each not-yet answer.
        if (m_config.pollWithoutResult && !written) return Params{};
        return Params{{"result", written ? kWritten : kNotYet}};
    }
    return std::nullopt;
}

void UpgradeSide::received(const std::string& via, bool kernel, const std::string& bytes) {
    // Without a package, uploads are neither journaled nor compared.
    if (m_config.package.empty()) return;
    bool matches = bytes == m_package;
    nlohmann::json entry = {{"via", via}, {"kernel", kernel}, {"size", bytes.size()}, {"matches", matches}};
    m_journal.record("upgrade", m_address, via, kernel ? "kernel" : "application", entry.dump());
    std::lock_guard lock(m_mutex);
    // A mismatched upload is journaled but changes no state.
    if (!matches) return;
    // an image over HTTP is good once flashed (the polls); everything else at once
    if (kernel && via == "image") {
        m_imageGood = true;
        if (m_config.rebootsWithoutPolls) upgraded();
    } else {
        upgraded();
    }
}

void UpgradeSide::upgraded() { m_version = m_packageVersion; }

std::string UpgradeSide::version() const {
    std::lock_guard lock(m_mutex);
    return m_version;
}

}  // namespace devsim
