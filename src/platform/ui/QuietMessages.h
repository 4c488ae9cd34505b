#pragma once
// While one lives on a thread, ShowMessage on that thread writes its text to
// the log instead of showing it: a worker reports through its row, and a box
// it raised would hold it until someone clicks.
namespace platform::ui {

class QuietMessages {
public:
    QuietMessages();
    ~QuietMessages();
    QuietMessages(const QuietMessages&) = delete;
    QuietMessages& operator=(const QuietMessages&) = delete;

    // True on a thread that holds one.
    static bool active();

private:
    bool m_previous;
};

}  // namespace platform::ui
