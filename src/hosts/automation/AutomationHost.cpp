/*
 * Runs dialog models with no screen, driven by JSON lines. runModal pushes a dialog on a stack,
 * reports it as opened, then alternates between posted work and one op line at a time until the
 * dialog ends or the session quits. runOp parses and checks each op, handleOp carries it out on
 * the dialog on top of the stack, and exactly one reply line follows, carrying ok, an error and
 * the echoed seq. Message boxes and file dialogs take their answers from queues filled by the
 * "answers" op, and each prompt, busy phase, clipboard text or opened URL is written out as an
 * event line. Work posted from other threads is queued under m_postMutex and run on the driving
 * thread between ops, during "wait" and while runBusy's worker runs.
 */
#include "hosts/automation/AutomationHost.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "hosts/automation/ControlState.h"
#include "hosts/automation/ProtocolVersion.h"
#include "platform/Text.h"
#include "platform/Timing.h"

namespace hosts::automation {
namespace {

using nlohmann::json;
using namespace platform::ui;

// An op that cannot be carried out; becomes {"ok":false,"error":...}.
struct OpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value outside the listed cases falls through the switch to "ok"; answerName below does the
// same.
const char* buttonsName(MessageButtons b) {
    switch (b) {
        case MessageButtons::Ok: return "ok";
        case MessageButtons::OkCancel: return "ok_cancel";
        case MessageButtons::YesNo: return "yes_no";
    }
    return "ok";
}

const char* answerName(MessageAnswer a) {
    switch (a) {
        case MessageAnswer::Ok: return "ok";
        case MessageAnswer::Cancel: return "cancel";
        case MessageAnswer::Yes: return "yes";
        case MessageAnswer::No: return "no";
    }
    return "ok";
}

// An empty string, which is what messageBox passes when nothing is queued, gives the default: Yes
// for a yes/no box and Ok for the rest, so an ok/cancel box with no queued answer gets Ok.
MessageAnswer answerFor(const std::string& queued, MessageButtons buttons) {
    if (queued == "yes") return MessageAnswer::Yes;
    if (queued == "no") return MessageAnswer::No;
    if (queued == "cancel") return MessageAnswer::Cancel;
    if (queued == "ok") return MessageAnswer::Ok;
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

// Fields are read only through these, so a field of the wrong type is an
// error reply like a missing one, never an exception out of the host.
int intField(const json& op, const char* name) {
    // Both checks come before any read, so a text or a fraction in an integer field becomes an
    // OpError reply.
    if (!op.contains(name) || !op[name].is_number_integer()) throw OpError(std::string("missing integer '") + name + "'");
    const json& v = op[name];
    // Unsigned and signed values are range-checked separately before the narrowing get<int>, so
    // for example 3000000000 is refused as above INT_MAX instead of wrapping.
    bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT_MAX
                                       : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
    if (!fits) throw OpError(std::string("'") + name + "' out of range");
    return v.get<int>();
}

std::string textField(const json& op, const char* name) {
    if (!op.contains(name) || !op[name].is_string()) throw OpError(std::string("missing text '") + name + "'");
    return op[name].get<std::string>();
}

bool boolField(const json& op, const char* name, bool absent) {
    // An absent field takes the caller's default; a present one must be a JSON boolean, so 1 or
    // "true" is refused.
    if (!op.contains(name)) return absent;
    if (!op[name].is_boolean()) throw OpError(std::string("'") + name + "' must be true or false");
    return op[name].get<bool>();
}

// The text of a field that takes one of a few words.
std::string wordField(const json& op, const char* name, std::initializer_list<const char*> words) {
    std::string word = textField(op, name);
    for (const char* w : words)
        if (word == w) return word;
    std::string list;
    // Builds the quoted list for the error; for {"enter", "escape"} the text reads: 'key' is one
    // of "enter", "escape".
    for (const char* w : words) list += (list.empty() ? "\"" : ", \"") + std::string(w) + "\"";
    throw OpError(std::string("'") + name + "' is one of " + list);
}

const json& arrayField(const json& op, const char* name) {
    // An absent field yields a shared empty array, so callers loop zero times instead of failing.
    static const json kEmpty = json::array();
    if (!op.contains(name)) return kEmpty;
    if (!op[name].is_array()) throw OpError(std::string("'") + name + "' must be an array");
    return op[name];
}

// Returns one flag per row, true for each listed row number. An empty array leaves every flag
// false, and a repeated number just sets its flag again.
std::vector<bool> rowFlags(const json& op, std::size_t rowCount) {
    std::vector<bool> flags(rowCount, false);
    if (!op.contains("rows") || !op["rows"].is_array()) throw OpError("missing array 'rows'");
    for (const auto& r : op["rows"]) {
        if (!r.is_number_integer()) throw OpError("\"rows\" holds row numbers");
        // The sign is tested first, so a negative number is never read as a huge unsigned value;
        // rowCount itself is already out of range.
        if (r.get<std::int64_t>() < 0 || r.get<std::uint64_t>() >= rowCount)
            throw OpError("row out of range: " + r.dump());
        flags[r.get<std::size_t>()] = true;
    }
    return flags;
}

// Used where an op needs one control type; a mismatch becomes an error reply that names the
// control's id.
template <typename T>
T& as(Control& c, const char* what) {
    auto* t = dynamic_cast<T*>(&c);
    if (!t) throw OpError(std::string("control ") + std::to_string(c.id()) + " is not a " + what);
    return *t;
}

}  // namespace

AutomationHost::AutomationHost(int in, int out, std::string streamTemplate, std::string subStreamTemplate)
    : m_channel(in, out), m_streamTemplates{std::move(streamTemplate), std::move(subStreamTemplate)} {}

std::unique_ptr<platform::ui::VideoPlayer> AutomationHost::createPlayer(platform::ui::PlayerPanel& panel) {
    // Every player shares m_streams, which the state op passes to ControlState to report each
    // panel's stream.
    return std::make_unique<video::StreamPlayer>(panel, m_streamTemplates, m_streams);
}

int AutomationHost::runModal(Dialog& dialog) {
    // The end state is reset and the dialog pushed before Init runs, so handlers and ops reached
    // during Init see it as the top dialog.
    dialog.resetEnd();
    m_stack.push_back(&dialog);
    // the dialog shows once its initialisation has run, caption and all
    guarded([&] { dialog.dispatch(0, Event::Init); });
    m_channel.write({{"event", "dialog"}, {"action", "open"}, {"class", dialog.className()},
                     {"resource", dialog.resourceId()}, {"caption", dialog.caption()}});
    // Each pass runs queued posted work first and then waits at most 20 ms for a line, so posted
    // work still runs while no input arrives.
    while (!dialog.ended() && !m_quit) {
        runPosted();
        std::string line;
        switch (m_channel.readLine(line, std::chrono::milliseconds(20))) {
            case LineChannel::Read::Line: runOp(line); break;
            case LineChannel::Read::TooLong: refuseLongLine(); break;
            case LineChannel::Read::Timeout: break;
            // End of input sets m_quit, which ends this loop and also the loop of every dialog
            // below it on the stack.
            case LineChannel::Read::End: m_quit = true; break;
        }
    }
    announceClose(dialog);
    m_stack.pop_back();
    // A dialog left because of quit or end of input reports IDCANCEL.
    return dialog.ended() ? dialog.result() : IDCANCEL;
}

void AutomationHost::announceClose(Dialog& dialog) {
    // runOp may already have reported this dialog's close ahead of its reply. In that case the
    // mark is dropped and nothing is written, so each close is reported once.
    if (m_announcedClose.count(&dialog)) {
        m_announcedClose.erase(&dialog);
        return;
    }
    m_channel.write({{"event", "dialog"}, {"action", "close"}, {"class", dialog.className()},
                     {"resource", dialog.resourceId()}, {"caption", dialog.caption()},
                     {"result", dialog.ended() ? dialog.result() : IDCANCEL}});
}

void AutomationHost::runOp(const std::string& line) {
    json op, seq, reply;
    try {
        op = json::parse(line);
        if (op.is_object() && op.contains("seq")) {
            // echoed as it came; a nested value would be echoed at the cost of a deep dump
            if (op["seq"].is_structured()) throw OpError("\"seq\" is a number or a text");
            seq = op["seq"];
        }
        // The op field is checked only after seq is taken, so this error reply still carries the
        // caller's seq.
        if (!op.is_object() || !op.contains("op") || !op["op"].is_string()) throw OpError("an op needs \"op\"");
        reply = handleOp(op);
        // handleOp may return an empty value; setting ok turns it into an object holding just ok.
        reply["ok"] = true;
    } catch (const json::parse_error& e) {
        // parse_error is caught before json::exception, its base class, so unparsable input is
        // reported as bad json.
        reply = {{"ok", false}, {"error", std::string("bad json: ") + e.what()}};
    } catch (const OpError& e) {
        reply = {{"ok", false}, {"error", e.what()}};
    } catch (const json::exception& e) {
        // a field read without its type check: still an answer, never the end of the session
        reply = {{"ok", false}, {"error", std::string("bad op: ") + e.what()}};
    }
    // a dialog this op ended reports its close before the op's reply
    if (!m_stack.empty() && m_stack.back()->ended() && !m_announcedClose.count(m_stack.back())) {
        announceClose(*m_stack.back());
        // The mark tells runModal's announceClose to skip the second report once its loop sees the
        // end.
        m_announcedClose.insert(m_stack.back());
    }
    // seq stays null when the op had none or could not be parsed.
    reply["seq"] = seq;
    m_channel.write(reply);
}

void AutomationHost::refuseLongLine() {
    // The line is never parsed, so its seq is unknown and the reply carries null.
    m_channel.write({{"seq", nullptr},
                     {"ok", false},
                     {"error", "line longer than " + std::to_string(LineChannel::kMaxLine) + " bytes"}});
}

void AutomationHost::guarded(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const OpError&) {
        // An OpError passes on to runOp and becomes the op's error reply. Any other std::exception
        // is shown as a message box, and the op itself still succeeds.
        throw;
    } catch (const std::exception& e) {
        // The box goes through messageBox, so it uses up a queued answer and emits a msgbox event.
        messageBox(e.what(), "", MessageButtons::Ok);
    }
}

Control& AutomationHost::operable(const json& op) {
    int id = intField(op, "id");
    // Looks only in the top dialog; handleOp has already checked that the stack is not empty.
    Control* c = m_stack.back()->find(id);
    if (!c) throw OpError("no control " + std::to_string(id) + " in " + m_stack.back()->className());
    // force skips the visibility and enabled checks that would stop a user.
    if (!boolField(op, "force", false)) {
        if (!c->visible) throw OpError("control " + std::to_string(id) + " is hidden");
        if (!c->enabled) throw OpError("control " + std::to_string(id) + " is disabled");
    }
    return *c;
}

json AutomationHost::handleOp(const json& op) {
    const std::string name = op["op"];
    // These four ops are handled before the open-dialog check, so they work with no dialog on the
    // stack.
    if (name == "version") return {{"version", kProtocolVersion}};
    if (name == "quit") {
        // Only sets the flag; the runModal loops stop after this op's reply is written.
        m_quit = true;
        return {};
    }
    if (name == "answers") {
        // all checked before any is queued: a refused op queues nothing
        std::vector<std::string> answers;
        for (const auto& a : arrayField(op, "msgbox")) {
            static const std::set<std::string> kAnswers = {"ok", "yes", "no", "cancel"};
            if (!a.is_string() || !kAnswers.count(a.get<std::string>()))
                throw OpError("\"msgbox\" holds \"ok\", \"yes\", \"no\" or \"cancel\"");
            answers.push_back(a.get<std::string>());
        }
        std::vector<std::optional<std::string>> files;
        for (const auto& f : arrayField(op, "file")) {
            // A null is queued as a file dialog that returns no path.
            if (!f.is_null() && !f.is_string()) throw OpError("\"file\" holds paths or null");
            files.push_back(f.is_null() ? std::nullopt : std::optional<std::string>(f.get<std::string>()));
        }
        // Answers are appended at the back and taken from the front, so they are used in the order
        // given, even across ops.
        std::lock_guard lock(m_answerMutex);
        m_messageAnswers.insert(m_messageAnswers.end(), answers.begin(), answers.end());
        m_fileAnswers.insert(m_fileAnswers.end(), files.begin(), files.end());
        return {};
    }
    if (name == "wait") {
        int ms = intField(op, "ms");
        // The upper bound is m_maxWait, which is 600000 ms unless setMaxWait changed it.
        if (ms < 0 || ms > m_maxWait.count()) throw OpError("\"ms\" is 0 to " + std::to_string(m_maxWait.count()));
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Sleeps until posted work arrives or the deadline passes, runs that work, and repeats
        // until the deadline. Because this is a do loop, ms 0 still runs posted work once.
        do {
            std::unique_lock lock(m_postMutex);
            m_posted.wait_until(lock, until, [this] { return !m_postQueue.empty(); });
            lock.unlock();
            runPosted();
        } while (std::chrono::steady_clock::now() < until);
        return {};
    }
    if (m_stack.empty()) throw OpError("no dialog is open");
    Dialog& top = *m_stack.back();
    if (name == "dialog")
        return {{"class", top.className()}, {"resource", top.resourceId()}, {"caption", top.caption()},
                {"close_enabled", top.closeBoxEnabled()}};
    if (name == "close") {
        if (!top.closeBoxEnabled()) throw OpError("the close box of " + top.className() + " is disabled");
        // Close is dispatched only while the close box is enabled, as a user could only click it
        // then.
        guarded([&] { top.dispatch(0, Event::Close); });
        return {};
    }
    if (name == "state") {
        // state looks up the control without operable's hidden and disabled checks, so any control
        // found can be inspected.
        int id = intField(op, "id");
        Control* c = top.find(id);
        if (!c) throw OpError("no control " + std::to_string(id) + " in " + top.className());
        RowRange rows;
        for (const char* field : {"first", "count"}) {
            if (!op.contains(field)) continue;
            // The first letter of the field picks the member: "first" sets rows.first and "count"
            // sets rows.count; an absent field keeps the RowRange default.
            int n = intField(op, field);
            if (n < 0) throw OpError(std::string("'") + field + "' must not be negative");
            (field[0] == 'f' ? rows.first : rows.count) = static_cast<std::size_t>(n);
        }
        return {{"control", ControlState(*c, rows, &m_streams)}};
    }

    // Each op below needs an operable control; an unknown name is refused before any control is
    // looked up.
    static const std::set<std::string> kControlOps = {"click", "double_click", "set_text", "key", "check", "select",
                                                       "select_rows", "check_rows", "slider", "set_date", "set_time",
                                                       "mouse"};
    if (!kControlOps.count(name)) throw OpError("unknown op '" + name + "'");
    Control& c = operable(op);
    const int id = c.id();
    if (name == "click") {
        guarded([&] { top.dispatch(id, Event::Clicked); });
    } else if (name == "double_click" && c.kind() == ControlKind::PlayerPanel) {
        guarded([&] { top.dispatch(id, Event::DoubleClicked); });
    } else if (name == "double_click") {
        // The row is bounds-checked, made the only selection and stored as activatedRow before the
        // handler runs, as a user's double click would leave them.
        auto& list = as<ListView>(c, "list view");
        int row = intField(op, "row");
        if (row < 0 || row >= static_cast<int>(list.rowCount())) throw OpError("row out of range");
        list.selectOnly(row);
        list.activatedRow = row;
        guarded([&] { top.dispatch(id, Event::DoubleClicked); });
    } else if (name == "set_text") {
        // set_text dispatches no event; neither do select_rows, check_rows, set_date or set_time.
        c.text = textField(op, "text");
        // a field with a limit takes no more characters than a user could type
        if (auto* edit = dynamic_cast<Edit*>(&c); edit && edit->maxLength > 0)
            c.text = std::string(platform::firstCharacters(c.text, static_cast<std::size_t>(edit->maxLength)));
    } else if (name == "key") {
        std::string key = wordField(op, "key", {"enter", "escape"});
        // Only Enter and Escape can be sent, and the control's id goes along to dispatchKey.
        guarded([&] { top.dispatchKey(key == "enter" ? Key::Enter : Key::Escape, id); });
    } else if (name == "check") {
        // checked defaults to true; the new state is set before Clicked is dispatched so the
        // handler reads it.
        as<CheckBox>(c, "check box").checked = boolField(op, "checked", true);
        guarded([&] { top.dispatch(id, Event::Clicked); });
    } else if (name == "select") {
        int index = intField(op, "index");
        if (auto* combo = dynamic_cast<ComboBox*>(&c)) {
            // -1 is accepted as well as any item index; a combo box is tried first, then a list
            // view.
            if (index < -1 || index >= static_cast<int>(combo->items.size())) throw OpError("index out of range");
            combo->select(index);
        } else {
            auto& list = as<ListView>(c, "combo box or list view");
            if (index < -1 || index >= static_cast<int>(list.rowCount())) throw OpError("index out of range");
            list.selectOnly(index);
        }
        guarded([&] { top.dispatch(id, Event::SelectionChanged); });
    } else if (name == "select_rows") {
        auto& list = as<ListView>(c, "list view");
        list.selectedRows = rowFlags(op, list.rowCount());
    } else if (name == "check_rows") {
        auto& list = as<ListView>(c, "list view");
        auto flags = rowFlags(op, list.rowCount());
        bool checked = boolField(op, "checked", true);
        // checkedRows is grown to the row count first so every listed row has a slot. Rows not
        // listed keep their state, whereas select_rows replaces the whole selection.
        list.checkedRows.resize(list.rowCount(), false);
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i]) list.checkedRows[i] = checked;
    } else if (name == "slider") {
        auto& slider = as<Slider>(c, "slider");
        int pos = intField(op, "pos");
        // pos must lie between minimum and maximum inclusive; it is stored before the event fires.
        if (pos < slider.minimum || pos > slider.maximum) throw OpError("pos out of range");
        slider.pos = pos;
        // With no event field the default is release, which maps to SliderReleased; step maps to
        // SliderStep and move to SliderMoving.
        std::string event = op.contains("event") ? wordField(op, "event", {"release", "step", "move"}) : "release";
        Event fired = event == "move" ? Event::SliderMoving : event == "step" ? Event::SliderStep : Event::SliderReleased;
        guarded([&] { top.dispatch(id, fired); });
    } else if (name == "set_date") {
        std::string value = textField(op, "value");
        // The pattern fixes only the digit positions; month and day values are not range-checked
        // here.
        if (!std::regex_match(value, std::regex(R"(\d{4}-\d{2}-\d{2})"))) throw OpError("date is YYYY-MM-DD");
        as<DatePicker>(c, "date picker").text = value;
    } else if (name == "set_time") {
        std::string value = textField(op, "value");
        std::smatch m;
        // Group 1 holds the hours, group 2 the minutes and group 4 the optional seconds. Each
        // group is range-checked after the match, so "24:00" is refused.
        if (!std::regex_match(value, m, std::regex(R"((\d{2}):(\d{2})(:(\d{2}))?)")) || std::stoi(m[1]) > 23 ||
            std::stoi(m[2]) > 59 || (m[4].matched && std::stoi(m[4]) > 59))
            throw OpError("time is HH:MM within a day");
        // For "07:30:15", a picker with seconds gets "07:30:15" and one without gets "07:30:00";
        // "07:30" gives "07:30:00" on either.
        auto& picker = as<TimePicker>(c, "time picker");
        // a picker that shows no seconds cannot be given any
        picker.text = value.substr(0, 5) + (picker.seconds && m[4].matched ? ":" + m[4].str() : ":00");
    } else if (name == "mouse") {
        std::string action = wordField(op, "action", {"down", "up"});
        guarded([&] { top.dispatch(id, action == "down" ? Event::MouseDown : Event::MouseUp); });
    }
    return {};
}

MessageAnswer AutomationHost::messageBox(const std::string& text, const std::string& caption, MessageButtons buttons) {
    std::string queued;
    {
        // transports and workers may ask from their own threads
        std::lock_guard lock(m_answerMutex);
        // Each box takes the oldest queued answer, or none when the queue is empty.
        if (!m_messageAnswers.empty()) {
            queued = m_messageAnswers.front();
            m_messageAnswers.pop_front();
        }
    }
    MessageAnswer answer = answerFor(queued, buttons);
    // The event reports the answer that was given, so the driver can see what a prompt it never
    // answered received.
    m_channel.write({{"event", "msgbox"}, {"text", text}, {"caption", caption}, {"buttons", buttonsName(buttons)},
                     {"answer", answerName(answer)}});
    return answer;
}

std::optional<std::string> AutomationHost::fileDialog(FileDialogKind kind, const std::string& filter,
                                                      const std::string&) {
    // The default name is not used. The oldest queued file answer is taken, and an empty queue or
    // a queued null both return no path.
    std::optional<std::string> answer;
    if (!m_fileAnswers.empty()) {
        answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    }
    m_channel.write({{"event", "file_dialog"}, {"kind", kind == FileDialogKind::Save ? "save" : "open"},
                     {"filter", filter}, {"answer", answer ? json(*answer) : json()}});
    return answer;
}

// Nothing is stored; the text is only reported as an event, as is the URL below.
void AutomationHost::setClipboard(const std::string& text) { m_channel.write({{"event", "clipboard"}, {"text", text}}); }

void AutomationHost::openUrl(const std::string& url) { m_channel.write({{"event", "url"}, {"url", url}}); }

// With no progress source, each tick reads an empty measure and reports no progress.
void AutomationHost::runBusy(BusyMode mode, const std::function<void()>& work) { runBusy(mode, work, {}); }

void AutomationHost::runBusy(BusyMode mode, const std::function<void()>& work,
                             const platform::ui::BusyProgressSource& progress) {
    int modeNumber = static_cast<int>(mode);
    m_channel.write({{"event", "busy"}, {"action", "show"}, {"mode", modeNumber}});
    std::exception_ptr failure;
    std::atomic<bool> done{false};
    // work runs on its own thread, and any exception it throws is kept so it can be rethrown on
    // this one.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            // done is set under m_postMutex so the UI loop's wait cannot test the predicate, miss
            // the change and then sleep through the notify.
            std::lock_guard lock(m_postMutex);
            done = true;
        }
        m_posted.notify_all();
    });
    // the UI thread stays alive for posted work while the worker runs
    platform::ui::BusyProgress shown;
    while (!done.load()) {
        std::unique_lock lock(m_postMutex);
        // Wakes when the work is done, when work is posted, or every busyTick; each wake runs
        // posted work and polls the progress.
        m_posted.wait_for(lock, platform::timing().busyTick, [&] { return done.load() || !m_postQueue.empty(); });
        lock.unlock();
        runPosted();
        platform::ui::BusyProgress now = progress ? progress() : platform::ui::BusyProgress{};
        // A progress event is sent only when total is positive and done or total differs from the
        // last one sent; 3 of 10 after 3 of 10 is not sent again.
        if (now.total > 0 && (now.done != shown.done || now.total != shown.total)) {
            shown = now;
            m_channel.write({{"event", "busy"}, {"action", "progress"}, {"mode", modeNumber}, {"done", now.done},
                             {"total", now.total}});
        }
    }
    // The worker is joined before the close event, so the locals it captured by reference outlive
    // it.
    worker.join();
    m_channel.write({{"event", "busy"}, {"action", "close"}, {"mode", modeNumber}});
    // A failure in work reaches the caller only after the close event has been written.
    if (failure) std::rethrow_exception(failure);
}

void AutomationHost::post(std::function<void()> fn) {
    {
        std::lock_guard lock(m_postMutex);
        m_postQueue.push_back(std::move(fn));
    }
    // Wakes a wait op or a runBusy loop blocked on m_posted.
    m_posted.notify_all();
}

void AutomationHost::runPosted() {
    for (;;) {
        std::function<void()> fn;
        {
            // Taking one item per lock and running it unlocked lets posted work post more, which
            // this same loop runs before returning.
            std::lock_guard lock(m_postMutex);
            if (m_postQueue.empty()) return;
            fn = std::move(m_postQueue.front());
            m_postQueue.pop_front();
        }
        // A failing item is shown as a message box and the rest still run; an OpError from it
        // reaches the op being handled.
        guarded(fn);
    }
}

}  // namespace hosts::automation
