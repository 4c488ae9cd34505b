/*
 * Drives devmgr --automation over its stdin and stdout as JSON lines. Ops go out with a rising
 * seq, and each line read back is either an event (it has an "event" key) or a reply matched to
 * its op by seq. The constructor launches the program through env and consumes lines up to the
 * main window's dialog-open event. An op that opens a modal dialog leaves its seq on m_openers.
 * Its reply may arrive while a later op closes that dialog; it is then parked in m_lateReplies,
 * with the events before it in m_lateEvents, until openerReply() collects it.
 */
#include "support/AutomationSession.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "support/DevsimProcess.h"

namespace testsupport {

// Compares the "event" string of each entry and keeps the matches in arrival order.
std::vector<nlohmann::json> OpResult::eventsOf(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e.value("event", "") == kind) out.push_back(e);
    return out;
}

std::vector<std::string> OpResult::messages() const {
    std::vector<std::string> out;
    // at() throws when a msgbox event carries no "text".
    for (const auto& e : eventsOf("msgbox")) out.push_back(e.at("text"));
    return out;
}

AutomationSession::AutomationSession(const std::vector<std::string>& extraArgs,
                                     const std::vector<std::string>& environment) {
    // env sets these before running devmgr, so the locale is C.UTF-8 whatever the runner's is;
    // LC_ALL and LC_MESSAGES are given empty values.
    std::vector<std::string> argv = {"/usr/bin/env", "LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8"};
    // Only when the runner has no XDG_CONFIG_HOME: this assignment overrides the one
    // ChildEnvironment adds for every child, so settings land under this session's own temp
    // folder.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config == nullptr || *config == '\0')
        argv.push_back("XDG_CONFIG_HOME=" + m_dir.file("config"));
    // The test's assignments follow, and env applies them in order, so a test can override any of
    // the ones above.
    argv.insert(argv.end(), environment.begin(), environment.end());
    for (std::string a : {BinPath("devmgr"), std::string("--automation"), std::string("--log-file"), m_dir.file("Log.txt"),
                          std::string("--program-dir"), m_dir.path()})
        argv.push_back(std::move(a));
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    // true opens a stdin pipe for ops; stderr stays the test's own.
    m_process = std::make_unique<ChildProcess>(argv, true);
    // the main window's opening comes unasked
    std::string line;
    // Each line gets 10 seconds; a timeout or end of output falls through to the throw. Every line
    // up to and including the open event is kept for startEvents().
    while (m_process->readLine(line, std::chrono::seconds(10))) {
        auto event = nlohmann::json::parse(line);
        m_startEvents.push_back(event);
        if (event.value("event", "") == "dialog" && event.value("action", "") == "open") return;
    }
    throw std::runtime_error("devmgr --automation did not open its main window");
}

int AutomationSession::write(nlohmann::json op) {
    // Pre-increment: the first op carries seq 1, so no op ever has the -1 that readReply uses for
    // a reply without a seq.
    op["seq"] = ++m_seq;
    if (!m_process->writeLine(op.dump())) throw std::runtime_error("devmgr --automation is gone");
    return m_seq;
}

OpResult AutomationSession::readReply(int seq, bool stopAtDialogOpen, const std::string& what) {
    OpResult result;
    std::string line;
    // Each line gets 60 seconds; a malformed line makes parse throw.
    while (m_process->readLine(line, std::chrono::seconds(60))) {
        auto message = nlohmann::json::parse(line);
        if (message.contains("event")) {
            bool opened = message.value("event", "") == "dialog" && message.value("action", "") == "open";
            result.events.push_back(std::move(message));
            // Records this op as the opener of the innermost open dialog; its reply is then
            // awaited by openerReply(), not here.
            if (opened && stopAtDialogOpen) {
                m_openers.push_back(seq);
                return result;
            }
        } else if (message.value("seq", -1) == seq) {
            // A line with neither an "event" key nor this seq is dropped, unless its seq belongs
            // to an op still on m_openers.
            result.reply = std::move(message);
            return result;
        } else if (int other = message.value("seq", -1); std::count(m_openers.begin(), m_openers.end(), other)) {
            // a dialog this op closed let its opener finish: keep what came after the close
            m_lateReplies[other] = std::move(message);
            // The events read before that parked reply go with it, and this op's events start
            // afresh after it; m_openers keeps the seq until openerReply() pops it.
            m_lateEvents = std::move(result.events);
            result.events.clear();
        }
    }
    // Reached only on a 60-second silence or end of output; what names the op in the message.
    throw std::runtime_error("no reply to " + what);
}

// false: a dialog-open event is recorded among the events but does not end the wait.
OpResult AutomationSession::send(nlohmann::json op) { return readReply(write(op), false, op.dump()); }

// Bypasses write(): no seq is added or consumed, and the first line without an "event" key counts
// as the reply, whatever seq it has.
OpResult AutomationSession::sendLine(const std::string& line) {
    if (!m_process->writeLine(line)) throw std::runtime_error("devmgr --automation is gone");
    OpResult result;
    std::string received;
    while (m_process->readLine(received, std::chrono::seconds(60))) {
        auto message = nlohmann::json::parse(received);
        if (!message.contains("event")) {
            result.reply = std::move(message);
            return result;
        }
        result.events.push_back(std::move(message));
    }
    throw std::runtime_error("no reply to a raw line");
}

OpResult AutomationSession::sendOpening(nlohmann::json op) { return readReply(write(op), true, op.dump()); }

OpResult AutomationSession::openerReply() {
    // Openers are answered last in, first out, as nested dialogs close innermost first.
    if (m_openers.empty()) throw std::runtime_error("no op opened a dialog");
    const int seq = m_openers.back();
    m_openers.pop_back();
    // A reply parked by readReply while a later op closed the dialog comes back with the events
    // parked beside it; otherwise the reply has not come yet and is read now.
    if (auto late = m_lateReplies.find(seq); late != m_lateReplies.end()) {
        OpResult result{std::move(m_lateEvents), std::move(late->second)};
        m_lateReplies.erase(late);
        return result;
    }
    return readReply(seq, false, "the op that opened a dialog");
}

int AutomationSession::pid() const { return m_process->pid(); }

nlohmann::json AutomationSession::state(int id) {
    // Throws unless the reply has "ok": true; at() then throws when "control" is missing.
    auto r = send({{"op", "state"}, {"id", id}});
    if (!r.reply.value("ok", false)) throw std::runtime_error("state failed: " + r.reply.dump());
    return r.reply.at("control");
}

// ChildProcess::wait closes the program's stdin first; -1 means it did not exit within the timeout
// or did not exit normally.
int AutomationSession::exitCode(std::chrono::milliseconds timeout) { return m_process->wait(timeout); }

nlohmann::json SearchUntil(AutomationSession& session, const std::function<bool(const nlohmann::json& rows)>& done) {
    constexpr int kSearches = 20;
    nlohmann::json rows;
    // The first pass always searches; later passes run only while done() rejects the last rows.
    // That caps it at 20 searches, and done() is never asked about the empty initial rows.
    for (int attempt = 0; attempt < kSearches && (attempt == 0 || !done(rows)); ++attempt) {
        session.send({{"op", "click"}, {"id", 1001}});
        rows = session.state(1000).at("rows");
    }
    return rows;
}

std::vector<std::string> LoopbackSearchOptions(const DevsimProcess& sim, double timingScale) {
    // at(0) throws when devsim reported no endpoint; broadcast and multicast both go to the first
    // scan endpoint.
    std::string scan = AskedAt(sim.scanEndpoints().at(0)), hds = AskedAt(sim.hdsEndpoints().at(0));
    return {"--local",     "127.0.0.1", "--broadcast",      scan, "--multicast", scan, "--hds", hds,
            "--scan-local-port", "0",   "--hds-local-port", "0",  "--timing-scale", std::to_string(timingScale)};
}

}  // namespace testsupport
