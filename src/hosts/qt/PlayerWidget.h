#pragma once
// A player panel on screen. No stream is decoded here: the panel shows what
// its player was told, as the panel's model holds it (channel, device address
// and video port, stopped, playing or active) and, while playing, a moving
// test card with the time, so a user sees at once which panels are live.
#include <QTimer>
#include <QWidget>

#include "platform/ui/Control.h"

namespace hosts::qt {

class PlayerWidget : public QWidget {
public:
    explicit PlayerWidget(QWidget* parent);

    // Takes what the model says; repaints only when something changed.
    void showPanel(const platform::ui::PlayerPanel& panel);

    int channel() const { return m_channel; }
    const QString& address() const { return m_address; }
    int videoPort() const { return m_port; }
    bool playing() const { return m_playing; }
    bool active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_tick;
    int m_channel = -1;
    QString m_address;
    int m_port = 0;
    bool m_playing = false;
    bool m_active = false;
    int m_frame = 0;
};

}  // namespace hosts::qt
