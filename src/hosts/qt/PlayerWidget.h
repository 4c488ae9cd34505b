#pragma once
// A player panel on screen: the newest decoded picture of its stream, scaled
// into the panel with its aspect kept, under a small band naming the channel
// and its state. Without a picture (stopped, connecting, failed) the panel
// stays dark and says in words what it waits for or why there is no video.
// A double-click (or "Enlarge" on its menu) asks the window to show the
// channel alone, or back in its grid.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "media/VideoStream.h"
#include "platform/ui/Control.h"

namespace hosts::qt {

class PlayerWidget : public QWidget {
public:
    // Asked for the path of a snapshot; nothing when the user cancels.
    using SnapshotPath = std::function<std::optional<std::string>()>;

    explicit PlayerWidget(QWidget* parent);

    // Takes what the model says and the stream its player plays (null while stopped).
    void showPanel(const platform::ui::PlayerPanel& panel, std::shared_ptr<const media::VideoStream> stream);
    // Offers "Save snapshot…" on a playing panel's context menu; errors are told through tell.
    void offerSnapshots(SnapshotPath askPath, std::function<void(const std::string&)> tell);
    // What a double-click on a playing panel, or "Enlarge" on its menu, does.
    void onEnlarge(std::function<void()> enlarge) { m_enlarge = std::move(enlarge); }

    int channel() const { return m_channel; }
    const QString& address() const { return m_address; }
    int videoPort() const { return m_port; }
    bool playing() const { return m_playing; }
    bool active() const { return m_active; }
    bool enlarged() const { return m_enlarged; }
    // The stream's state as the panel last showed it.
    const media::StreamStatus& streamStatus() const { return m_status; }
    // The words the panel shows while it has no picture (the address's password masked).
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Repaints when the stream has a new picture or a new state.
    void poll();
    void saveSnapshot(const media::Frame& frame);

    QTimer m_tick;
    int m_channel = -1;
    QString m_address;
    int m_port = 0;
    bool m_playing = false;
    bool m_active = false;
    bool m_enlarged = false;
    std::shared_ptr<const media::VideoStream> m_stream;
    media::StreamStatus m_status;
    std::shared_ptr<const media::Frame> m_frame;
    SnapshotPath m_askPath;
    std::function<void(const std::string&)> m_tell;
    std::function<void()> m_enlarge;
};

}  // namespace hosts::qt
