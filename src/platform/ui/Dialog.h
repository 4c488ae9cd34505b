#pragma once
// A dialog as plain C++: its controls keyed by resource id, one handler per
// control event (the message map), and a layout a host can draw.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiHost.h"

namespace platform::ui {

// The ids of the standard buttons, which are also the results they end with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

enum class Event {
    Init,              // the dialog is up (dialog-level)
    Close,             // the close box (dialog-level); unhandled, it ends with IDCANCEL
    Clicked,
    DoubleClicked,     // a list-view row, a player panel
    SelectionChanged,  // combo, list box, list view
    TextChanged,
    SliderMoving,      // dragged, not yet let go
    SliderStep,        // moved by a key or a click beside the thumb
    SliderReleased,
    MouseDown,
    MouseUp,
};

enum class Key { Enter, Escape };

class Dialog {
public:
    using Handler = std::function<void()>;

    Dialog(UiHost& host, std::string className, int resourceId, std::string caption);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    const std::string& className() const { return m_className; }
    int resourceId() const { return m_resourceId; }
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string caption) { m_caption = std::move(caption); }
    UiHost& host() { return m_host; }

    Control* find(int id) const;
    template <typename T>
    T* findAs(int id) const {
        return dynamic_cast<T*>(find(id));
    }
    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }
    // The dialog's own controls and those of its pages, as one window shows them.
    std::vector<Control*> allControls() const;
    const LayoutItem& layoutRoot() const { return m_layout; }
    // The dialog's size in dialog units as its resource gives it; 0: fit the layout.
    int widthUnits() const { return m_widthUnits; }
    int heightUnits() const { return m_heightUnits; }

    // Host side: runs the handler of the event, with the default behaviour of
    // the standard buttons and the close box where there is none. Exceptions
    // pass to the host, which shows them.
    void dispatch(int id, Event event);
    // focusId: the control that has the keyboard focus (0: none known).
    void dispatchKey(Key key, int focusId = 0);
    bool hasHandler(int id, Event event) const;

    // The window's own texts in English where EnglishText knows them: the
    // caption, the texts of buttons, check boxes, static texts and group boxes,
    // column headers, and the layout's labels and group titles, pages included.
    // Runs after the opening's handler while EnglishWindowTexts is on.
    void showEnglishTexts();

    // The close box (the Close item of the system menu); a host grays it and
    // refuses the close while it is disabled.
    bool closeBoxEnabled() const { return m_closeBoxEnabled; }

    // Runs this dialog modally on its host; returns the value it ended with.
    int runModal();
    void end(int result);
    bool ended() const { return m_ended; }
    int result() const { return m_result; }
    // Host side: a fresh modal run.
    void resetEnd() { m_ended = false; }

protected:
    template <typename T, typename... Args>
    T& add(int id, Args&&... args) {
        auto control = std::make_unique<T>(id, std::forward<Args>(args)...);
        T& ref = *control;
        m_controls.push_back(std::move(control));
        return ref;
    }
    void on(Event event, Handler handler) { on(0, event, std::move(handler)); }
    void on(int id, Event event, Handler handler) { m_handlers[{id, event}] = std::move(handler); }
    // Sees every Enter and Escape before the standard buttons do; true consumes the key.
    void onKey(std::function<bool(Key key, int focusId)> filter) { m_keyFilter = std::move(filter); }
    // The dialog's layout: its items stacked top to bottom.
    void layout(std::vector<LayoutItem> items) { m_layout = column(std::move(items)); }
    // A child page (a dialog without a caption placed inside this one): its
    // controls are found and its handlers run through this dialog, as the
    // user sees one window. The page must outlive this dialog's runs.
    void addPage(Dialog& page) { m_pages.push_back(&page); }
    void size(int widthUnits, int heightUnits) {
        m_widthUnits = widthUnits;
        m_heightUnits = heightUnits;
    }

    MessageAnswer messageBox(const std::string& text, const std::string& caption = {},
                             MessageButtons buttons = MessageButtons::Ok);
    void enableCloseBox(bool enabled) { m_closeBoxEnabled = enabled; }

private:
    // The handler of the event, else the default behaviour.
    void runHandler(int id, Event event);

    UiHost& m_host;
    std::string m_className;
    int m_resourceId;
    std::string m_caption;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::map<std::pair<int, Event>, Handler> m_handlers;
    std::function<bool(Key, int)> m_keyFilter;
    std::vector<Dialog*> m_pages;
    LayoutItem m_layout{LayoutItem::Kind::Column};
    int m_widthUnits = 0;
    int m_heightUnits = 0;
    bool m_ended = false;
    int m_result = 0;
    bool m_closeBoxEnabled = true;
};

}  // namespace platform::ui
