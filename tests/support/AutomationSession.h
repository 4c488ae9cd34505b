#pragma once
// devmgr --automation as a test drives it: one op at a time, the events it
// caused and its reply.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

struct OpResult {
    std::vector<nlohmann::json> events;
    nlohmann::json reply;

    // The events of one kind ("msgbox", "dialog", ...).
    std::vector<nlohmann::json> eventsOf(const std::string& kind) const;
    // The texts of the message boxes shown.
    std::vector<std::string> messages() const;
};

class AutomationSession {
public:
    // extraArgs: options after --automation (endpoints, timing scale, ...).
    // The program starts with no locale (C.UTF-8) and, unless the test names
    // one, a settings folder of its own (in dir()), so neither the machine's
    // language nor a user's remembered choice reaches it; environment
    // ("NAME=VALUE", an empty value unsets) is applied over that.
    explicit AutomationSession(const std::vector<std::string>& extraArgs,
                               const std::vector<std::string>& environment = {});

    // Sends the op with the next seq; returns once its reply has come.
    OpResult send(nlohmann::json op);
    // Sends a line as it stands (any bytes, malformed ones included); returns
    // the next reply, whatever its seq.
    OpResult sendLine(const std::string& line);
    // Sends an op that may open a modal dialog: returns at the dialog's open
    // event, or at the op's reply when no dialog opened (reply is then set).
    // The reply of an op whose dialog opened comes with openerReply().
    OpResult sendOpening(nlohmann::json op);
    // The reply of the last op whose dialog opened, once that dialog has
    // closed, with the events that came before it since the last op.
    OpResult openerReply();
    // The events written before the first op (the main window opening).
    const std::vector<nlohmann::json>& startEvents() const { return m_startEvents; }

    nlohmann::json state(int id);
    int exitCode(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    const TempDir& dir() const { return m_dir; }
    int pid() const;

private:
    // Sends op with the next seq; returns that seq.
    int write(nlohmann::json op);
    // Reads events until the reply of seq (or, when asked, until a dialog opens).
    OpResult readReply(int seq, bool stopAtDialogOpen, const std::string& what);

    TempDir m_dir;
    std::unique_ptr<ChildProcess> m_process;
    std::vector<nlohmann::json> m_startEvents;
    int m_seq = 0;
    // ops whose dialogs are open, innermost last, and replies that came for them
    std::vector<int> m_openers;
    std::map<int, nlohmann::json> m_lateReplies;
    std::vector<nlohmann::json> m_lateEvents;
};

// Presses the main window's search until done(rows of the device list) holds
// and returns the last rows: a search scaled down to milliseconds can miss a
// reply on a loaded machine. Gives up after a bounded number of searches.
nlohmann::json SearchUntil(AutomationSession& session, const std::function<bool(const nlohmann::json& rows)>& done);

// The options that point devmgr's searches at a devsim on loopback; one
// hearing on 0.0.0.0 (its devices on addresses of their own) is asked on
// 127.0.0.1 and on the ports its devices hear on, where a sweep asks them.
class DevsimProcess;
std::vector<std::string> LoopbackSearchOptions(const DevsimProcess& sim, double timingScale = 0.1);

}  // namespace testsupport
