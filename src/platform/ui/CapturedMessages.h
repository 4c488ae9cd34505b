#pragma once
// While one lives on a thread, ShowMessage on that thread keeps its texts here
// (and in the log) instead of showing them: a job of many devices reports each
// device's failure on that device's own line.
#include <string>
#include <vector>

namespace platform::ui {

class CapturedMessages {
public:
    CapturedMessages();
    ~CapturedMessages();
    CapturedMessages(const CapturedMessages&) = delete;
    CapturedMessages& operator=(const CapturedMessages&) = delete;

    const std::vector<std::string>& texts() const { return m_texts; }
    // The texts joined by "; ", "" when there were none.
    std::string joined() const;

    // Keeps text in the capture of this thread; false when the thread holds none.
    static bool keep(const std::string& text);

private:
    CapturedMessages* m_previous;
    std::vector<std::string> m_texts;
};

}  // namespace platform::ui
