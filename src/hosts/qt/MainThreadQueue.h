#pragma once
// Functions handed from any thread to the GUI thread. Hand-over is a mutex and
// an eventfd the GUI thread's event loop watches, not Qt's cross-thread calls:
// every step of it is visible to ThreadSanitizer, which cannot see into the
// uninstrumented Qt's own locks and reference counts.
#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

class QSocketNotifier;

namespace hosts::qt {

class MainThreadQueue : public QObject {
public:
    // Made on the GUI thread, whose event loop runs what is pushed.
    MainThreadQueue();
    ~MainThreadQueue() override;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread: fn runs on the GUI thread, in the order pushed. What is still
    // queued when the queue goes is dropped.
    void push(std::function<void()> fn);
    // Another thread: runs fn on the GUI thread and waits until it has run.
    void runAndWait(const std::function<void()>& fn);

private:
    void runQueued();

    int m_wakeFd;
    QSocketNotifier* m_notifier;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queued;
};

}  // namespace hosts::qt
