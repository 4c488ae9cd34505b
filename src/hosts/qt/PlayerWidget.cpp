#include "hosts/qt/PlayerWidget.h"

#include <QPainter>
#include <QTime>

namespace hosts::qt {
namespace {

// the colour bars of a test card
const QColor kBars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue};

}  // namespace

PlayerWidget::PlayerWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tick.setInterval(100);
    QObject::connect(&m_tick, &QTimer::timeout, this, [this] {
        ++m_frame;
        update();
    });
}

void PlayerWidget::showPanel(const platform::ui::PlayerPanel& panel) {
    QString address = QString::fromStdString(panel.deviceAddress);
    if (panel.channel == m_channel && address == m_address && panel.videoPort == m_port && panel.playing == m_playing &&
        panel.active == m_active)
        return;
    m_channel = panel.channel;
    m_address = address;
    m_port = panel.videoPort;
    m_active = panel.active;
    if (panel.playing != m_playing) {
        m_playing = panel.playing;
        if (m_playing)
            m_tick.start();
        else
            m_tick.stop();
    }
    update();
}

void PlayerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = rect();
    p.fillRect(area, QColor(16, 18, 22));
    if (m_playing) {
        // the bars drift one pixel a tick: a frozen picture shows at once
        const int bars = static_cast<int>(std::size(kBars));
        const int barWidth = std::max(1, area.width() / bars);
        const int shift = m_frame % barWidth;
        QRect barArea = area.adjusted(0, area.height() / 6, 0, -area.height() / 4);
        for (int i = -1; i <= bars; ++i) {
            QColor c = kBars[(i + bars) % bars];
            c.setAlpha(150);
            p.fillRect(QRect(barArea.left() + i * barWidth + shift, barArea.top(), barWidth, barArea.height()), c);
        }
        // a bar sweeping down the picture
        int y = area.top() + (m_frame * 3) % std::max(1, area.height());
        p.fillRect(QRect(area.left(), y, area.width(), 2), QColor(255, 255, 255, 90));
    }
    QFont font = p.font();
    font.setPointSizeF(std::max(7.0, area.height() / 18.0));
    p.setFont(font);
    p.setPen(QColor(230, 230, 230));
    const QString state = !m_playing ? "stopped" : m_active ? "active" : "playing";
    QString top = QString("CH %1  %2").arg(m_channel).arg(state);
    QRect band(area.left(), area.top(), area.width(), area.height() / 6);
    p.fillRect(band, QColor(0, 0, 0, 170));
    p.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, top);
    QRect foot(area.left(), area.bottom() - area.height() / 4 + 1, area.width(), area.height() / 4);
    p.fillRect(foot, QColor(0, 0, 0, 170));
    QString where = m_address.isEmpty() ? QString("no device") : QString("%1 : %2").arg(m_address).arg(m_port);
    QString when = m_playing ? QTime::currentTime().toString("HH:mm:ss.z") : QString();
    p.drawText(foot.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, where);
    p.drawText(foot.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, when);
    p.setPen(m_active ? QPen(QColor(80, 200, 120), 3) : QPen(QColor(70, 74, 80), 1));
    p.drawRect(area.adjusted(1, 1, -2, -2));
}

}  // namespace hosts::qt
