/*
 * Plays a video by painting its frames as images over the node's fill. The player, its sink and
 * its audio output are made by the first play, not with the widget, so the other methods test
 * player for null. set_source records the address and clears source_set, and play hands the
 * address to the player when that flag is unset. Activation, presses and the end of a looped video
 * all act on this one player.
 */
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include "lumora/desktop/widgets/media_paths.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "lumora/desktop/widgets/paint.h"

namespace Lumora {

VideoWidget::VideoWidget(QWidget* parent) : MediaWidget(parent) { note_video_made(); }

VideoWidget::~VideoWidget() {
    // The player goes first, so that no frame reaches a half-destroyed widget.
    delete player;
    player = nullptr;
}

void VideoWidget::apply_node(const RenderProps& node_props) {
    props = node_props;
    loop = props.loop;
    autoplay = props.autoplay;
    controls = props.controls;
    // Before the first play there is no audio output yet; ensure_player then reads the value from
    // props.
    if (audio) audio->setMuted(props.muted);
    update();
}

void VideoWidget::set_source(const std::string& reference) {
    if (reference == source) return;
    source = reference;
    if (is_http_url(reference)) {
        url = QUrl(QString::fromStdString(reference));
    } else {
        QString path = resolve_media_path(reference);
        // A path that does not resolve leaves url empty, and play does nothing with an empty url.
        url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    }
    source_set = false;
    // Drops the last picture of the old video, which would otherwise stay on screen until the new
    // one delivers a frame.
    frame = QImage();
    if (player) player->stop();
    if (active && !url.isEmpty()) play();
    update();
}

QSize VideoWidget::natural_size() const { return QSize(); }

void VideoWidget::ensure_player() {
    if (player) return;
    player = new QMediaPlayer(this);
    sink = new QVideoSink(this);
    audio = new QAudioOutput(this);
    audio->setMuted(props.muted);
    player->setVideoSink(sink);
    player->setAudioOutput(audio);
    QObject::connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& video_frame) {
        // An invalid frame leaves the last good picture in place.
        if (video_frame.isValid()) frame = video_frame.toImage();
        update();
    });
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // The restart waits for the next turn of the event loop, so that the player is not stopped
        // and reloaded from inside its own signal.
        if (loop && active && status == QMediaPlayer::EndOfMedia) QTimer::singleShot(0, this, [this] { restart(); });
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, this, [this] {
        if (player) player->stop();
    });
}

void VideoWidget::restart() {
    if (url.isEmpty() || !player) return;
    player->stop();
    // The address is the same as before; the empty source in between makes the next call a real
    // change, so the media loads again.
    player->setSource(QUrl());
    player->setSource(url);
    source_set = true;
    player->play();
}

void VideoWidget::play() {
    if (url.isEmpty()) return;
    ensure_player();
    // The source is set once per address, so play after a pause goes on from where it stopped.
    if (!source_set) {
        player->setSource(url);
        source_set = true;
    }
    player->play();
}

void VideoWidget::set_active(bool on) {
    if (on == active) return;
    active = on;
    if (!on) {
        if (player) player->pause();
    } else if (autoplay) {
        play();
    }
}

void VideoWidget::mousePressEvent(QMouseEvent* event) {
    if (!controls) {
        // An ignored press travels on to the parent widget.
        event->ignore();
        return;
    }
    if (player && player->playbackState() == QMediaPlayer::PlayingState)
        player->pause();
    else
        play();
    event->accept();
}

void VideoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_clipped_fill(painter, QRectF(rect()), props, opacity);
    if (frame.isNull()) return;
    // Only "Contain" keeps the aspect ratio of a video; "Aspect" covers, as any other Fit does.
    QRectF target = fitted_rect(*this, props.fit == "Contain" ? "Contain" : "Cover", frame.size());
    painter.drawImage(target, frame);
}

}  // namespace Lumora
