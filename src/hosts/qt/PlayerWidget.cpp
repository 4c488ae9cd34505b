/*
 * Paints one player panel from the model's panel fields and the stream its player plays. showPanel
 * stores those fields and returns early when none changed. A different stream drops the old
 * picture and starts the 40 ms poll timer, or stops it when there is no stream. poll asks the
 * stream for its status and newest frame and repaints only when the state, the error or the
 * picture changed. paintEvent draws the picture, the top band and a message when there is no
 * picture. The context menu saves the current picture as a PNG through the path callback, and
 * reports failures through tell.
 */
#include "hosts/qt/PlayerWidget.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <cstdlib>

#include "media/Decoder.h"
#include "platform/ReplacingFile.h"
#include "platform/ui/UiLanguage.h"

namespace hosts::qt {
namespace {

// A painter keeps up with 25 pictures a second; a faster stream drops the ones between.
constexpr int kPollMs = 40;

// Connecting gives "connecting to <url>"; every other state gives "no video from <url>: <error>".
QString streamWords(const media::StreamStatus& status) {
    if (status.state == media::StreamState::Connecting) return QString("connecting to %1").arg(QString::fromStdString(status.url));
    return QString("no video from %1: %2").arg(QString::fromStdString(status.url), QString::fromStdString(status.error));
}

}  // namespace

PlayerWidget::PlayerWidget(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_tick.setInterval(kPollMs);
    QObject::connect(&m_tick, &QTimer::timeout, this, [this] { poll(); });
}

void PlayerWidget::showPanel(const platform::ui::PlayerPanel& panel, std::shared_ptr<const media::VideoStream> stream) {
    QString address = QString::fromStdString(panel.deviceAddress);
    // The stream is compared by pointer, so handing in the same stream object again keeps the
    // current picture.
    if (panel.channel == m_channel && address == m_address && panel.videoPort == m_port && panel.playing == m_playing &&
        panel.active == m_active && stream == m_stream)
        return;
    m_channel = panel.channel;
    m_address = address;
    m_port = panel.videoPort;
    m_active = panel.active;
    m_playing = panel.playing;
    // The old stream's picture is dropped so it never shows under the new one. The status is read
    // at once so the first paint shows the state before the first tick.
    if (stream != m_stream) {
        m_stream = std::move(stream);
        m_frame.reset();
        m_status = m_stream ? m_stream->status() : media::StreamStatus{};
        if (m_stream)
            m_tick.start();
        else
            m_tick.stop();
    }
    // Repaints even when only the channel, address, port or flags changed.
    update();
}

void PlayerWidget::offerSnapshots(SnapshotPath askPath, std::function<void(const std::string&)> tell) {
    m_askPath = std::move(askPath);
    m_tell = std::move(tell);
}

void PlayerWidget::poll() {
    if (!m_stream) return;
    media::StreamStatus status = m_stream->status();
    // Only state and error count as a change. The size and rate are stored below, but they appear
    // only on the next repaint.
    bool changed = status.state != m_status.state || status.error != m_status.error;
    if (status.state == media::StreamState::Playing) {
        // converted at most at the size it is painted at, however large the stream's pictures
        const qreal ratio = devicePixelRatioF();
        // Asks in device pixels: a 320×180 panel at ratio 2 asks for 640×360.
        auto frame = m_stream->newestFrame(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
        // A frame with the same number but a new width is the same picture converted for a resized
        // panel, so it still counts as new.
        if (frame && (!m_frame || frame->number != m_frame->number || frame->width != m_frame->width)) {
            m_frame = std::move(frame);
            changed = true;
        }
    } else if (m_frame) {
        // a lost stream shows its state, never its last picture as if it still played
        m_frame.reset();
        changed = true;
    }
    m_status = std::move(status);
    if (changed) update();
}

void PlayerWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = rect();
    p.fillRect(area, QColor(16, 18, 22));
    // A picture shows only while the status is Playing. A frame kept from an earlier state is
    // never drawn.
    const bool showing = m_stream && m_frame && m_status.state == media::StreamState::Playing;
    if (showing) {
        // The QImage reads the frame's own pixel buffer, which m_frame keeps alive for the whole
        // paint.
        const QImage picture(m_frame->pixels.data(), m_frame->width, m_frame->height, m_frame->stride,
                             QImage::Format_RGB32);
        // Keeps the aspect: a 1280×720 picture in a 640×480 panel fits as 640×360.
        const QSize fitted = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
        // converted at the panel's size already, the picture is drawn as it is; only while the
        // panel changes size does the painter scale it
        const bool asIs = std::abs(fitted.width() - picture.width()) <= 1 && std::abs(fitted.height() - picture.height()) <= 1;
        QRect target(QPoint(0, 0), asIs ? picture.size() : fitted);
        target.moveCenter(area.center());
        if (asIs) {
            p.drawImage(target.topLeft(), picture);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, picture);
        }
    }

    QFont font = p.font();
    // The font grows with the panel's height, clamped between 7 and 10 points: a 144-pixel panel
    // gets 8 points.
    font.setPointSizeF(std::max(7.0, std::min(10.0, area.height() / 18.0)));
    p.setFont(font);
    // Not playing shows "stopped". With a stream it shows the stream's state name. Without a
    // stream it shows "active" or "playing" from the panel flags.
    const QString state = !m_playing ? QString("stopped")
                          : m_stream ? QString(media::stateName(m_status.state))
                                     : QString(m_active ? "active" : "playing");
    QString top = QString("CH %1  %2").arg(m_channel).arg(state);
    if (showing) {
        top += QString("  %1×%2").arg(m_status.width).arg(m_status.height);
        // the rate is known only after a moment of playing
        if (m_status.fps > 0) top += QString("  %1 fps").arg(m_status.fps, 0, 'f', 0);
    }
    const int band = p.fontMetrics().height() + 4;
    QRect head(area.left(), area.top(), area.width(), band);
    // Alpha 150 lets the picture show through the band.
    p.fillRect(head, QColor(0, 0, 0, 150));
    p.setPen(QColor(230, 230, 230));
    p.drawText(head.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, top);

    if (!showing) {
        const QString words = message();
        // Only a failed stream gets the reddish text; "no device" or an address stays gray.
        p.setPen(m_status.state == media::StreamState::Failed && m_stream ? QColor(240, 150, 130) : QColor(200, 200, 200));
        p.drawText(area.adjusted(8, band, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, words);
    }
    // The active panel gets a 3-pixel green border. The inset keeps the pen inside the widget.
    p.setPen(m_active ? QPen(QColor(80, 200, 120), 3) : QPen(QColor(70, 74, 80), 1));
    p.drawRect(area.adjusted(1, 1, -2, -2));
}

QString PlayerWidget::message() const {
    if (m_stream) return streamWords(m_status);
    // With no stream, shows the address and port, or "no device" when there is no address.
    return m_address.isEmpty() ? QString("no device") : QString("%1 : %2").arg(m_address).arg(m_port);
}

void PlayerWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The menu appears only when snapshots were offered and a picture is on screen.
    if (!m_askPath || !m_stream || !m_frame) return;
    // the picture on screen when the user asks, at the stream's own size, not a later one
    auto frame = m_stream->newestFrame();
    if (!frame) return;
    QMenu menu(this);
    QAction* save = menu.addAction(QString::fromUtf8(platform::ui::tr("保存截图…", "Save snapshot…")));
    // exec blocks until the menu closes; only choosing the save action saves.
    if (menu.exec(event->globalPos()) == save) saveSnapshot(*frame);
}

void PlayerWidget::saveSnapshot(const media::Frame& frame) {
    // An empty optional means the user cancelled, and nothing is written.
    auto path = m_askPath();
    if (!path) return;
    std::string error;
    // An empty result means encoding failed; error then holds the reason.
    auto png = media::Decoder::encodePng(frame, error);
    if (png.empty()) {
        m_tell("cannot encode the snapshot: " + error);
        return;
    }
    platform::ReplacingFile out(*path);
    // A failure to open, write or commit is reported with the file's own reason.
    if (!out.ok() || !out.write(png.data(), png.size()) || !out.commit()) m_tell("cannot write " + *path + ": " + out.reason());
}

}  // namespace hosts::qt
