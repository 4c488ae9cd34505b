/*
 * Holds a dialog's controls and its handlers, keyed by control id and event, and routes each event
 * a host reports. The dialog's own handler runs first, then that of the first child page that has
 * one, and otherwise the default of the standard buttons and the close box. Pages are searched
 * recursively, so nested pages act as one window.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/EnglishTexts.h"
#include "platform/ui/UiLanguage.h"

namespace platform::ui {
namespace {

// Leaves the text unchanged when the table has no exact match, so a text already in English stays
// as it is.
void toEnglish(std::string& text) {
    if (const char* english = EnglishText(text)) text = english;
}

// Only labels and group titles carry text of their own; control items name their controls by id
// and are translated through them.
void layoutToEnglish(LayoutItem& item) {
    if (item.kind == LayoutItem::Kind::Label || item.kind == LayoutItem::Kind::Group) toEnglish(item.text);
    for (auto& child : item.children) layoutToEnglish(child);
}

}  // namespace

Dialog::Dialog(UiHost& host, std::string className, int resourceId, std::string caption)
    : m_host(host), m_className(std::move(className)), m_resourceId(resourceId), m_caption(std::move(caption)) {}

Dialog::~Dialog() = default;

// Looks at the dialog's own controls first, then at each page in the order added, depth first, so
// an id the dialog itself uses hides the same id in a page.
Control* Dialog::find(int id) const {
    for (const auto& c : m_controls)
        if (c->id() == id) return c.get();
    for (const Dialog* page : m_pages)
        if (Control* c = page->find(id)) return c;
    return nullptr;
}

std::vector<Control*> Dialog::allControls() const {
    std::vector<Control*> all;
    for (const auto& c : m_controls) all.push_back(c.get());
    for (const Dialog* page : m_pages)
        for (Control* c : page->allControls()) all.push_back(c);
    return all;
}

// Dialog-level events (id 0) are never looked for in pages, as in runHandler.
bool Dialog::hasHandler(int id, Event event) const {
    if (m_handlers.count({id, event})) return true;
    for (const Dialog* page : m_pages)
        if (id != 0 && page->hasHandler(id, event)) return true;
    return false;
}

void Dialog::dispatch(int id, Event event) {
    runHandler(id, event);
    // the opening may set texts of its own: they follow the language too
    if (id == 0 && event == Event::Init && EnglishWindowTexts) showEnglishTexts();
}

void Dialog::showEnglishTexts() {
    toEnglish(m_caption);
    layoutToEnglish(m_layout);
    for (const auto& c : m_controls) {
        // Only captioned kinds and column headers are translated; an Edit's, combo's or list row's
        // text is left as it is.
        switch (c->kind()) {
            case ControlKind::Button:
            case ControlKind::CheckBox:
            case ControlKind::Radio:
            case ControlKind::StaticText:
            case ControlKind::GroupBox: toEnglish(c->text); break;
            case ControlKind::ListView:
                for (auto& column : static_cast<ListView&>(*c).columns) toEnglish(column.header);
                break;
            default: break;
        }
    }
    for (Dialog* page : m_pages) page->showEnglishTexts();
}

void Dialog::runHandler(int id, Event event) {
    auto it = m_handlers.find({id, event});
    if (it != m_handlers.end()) {
        // a copy: the handler may replace itself
        Handler handler = it->second;
        handler();
        return;
    }
    // dialog-level events (id 0) stay with the window itself
    for (Dialog* page : m_pages) {
        // The first page that has a handler takes the event, and its dispatch may in turn hand it
        // to its own pages.
        if (id != 0 && page->hasHandler(id, event)) {
            page->dispatch(id, event);
            return;
        }
    }
    // Reached only when no handler ran: a handler for IDOK, IDCANCEL or Close must call end itself
    // for the run to finish.
    if (event == Event::Close) end(IDCANCEL);
    if (event == Event::Clicked && (id == IDOK || id == IDCANCEL)) end(id);
}

void Dialog::dispatchKey(Key key, int focusId) {
    // A filter that returns true stops the key before any button sees it.
    if (m_keyFilter && m_keyFilter(key, focusId)) return;
    // Enter presses the default button, Escape the cancel button, as a user expects.
    int id = key == Key::Enter ? IDOK : IDCANCEL;
    Control* button = find(id);
    // A disabled or hidden button with a handler swallows the key. Without a handler the default
    // still ends the run, and with no such button the key is dispatched anyway: Escape then ends
    // with IDCANCEL.
    if (button && (!button->enabled || !button->visible) && hasHandler(id, Event::Clicked)) return;
    dispatch(id, Event::Clicked);
}

int Dialog::runModal() {
    // Cleared before the host runs, so a dialog ended in an earlier run can be run again.
    m_ended = false;
    return m_host.runModal(*this);
}

void Dialog::end(int result) {
    // Only records the result; nothing here closes the window.
    m_ended = true;
    m_result = result;
}

MessageAnswer Dialog::messageBox(const std::string& text, const std::string& caption, MessageButtons buttons) {
    return m_host.messageBox(text, caption, buttons);
}

}  // namespace platform::ui
