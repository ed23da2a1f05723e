// Image and video nodes: a common base that answers height-for-width from an aspect ratio, pictures from
// files, SVG files (recoloured and animated as icons are) and HTTP(S), and videos through Qt Multimedia,
// which play only while the view marks them active.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>

#include "lumora/core/render_node.h"
#include "lumora/desktop/svg/svg_animation.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;

namespace Lumora {

class MediaWidget : public QWidget {
public:
    using QWidget::QWidget;

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override;

    virtual void apply_node(const RenderProps& props) = 0;
    virtual void set_source(const std::string& reference) = 0;
    virtual QSize natural_size() const = 0;

    double opacity = 1.0;
    double aspect_ratio = 0;  // none
};

class ImageWidget : public MediaWidget {
public:
    ImageWidget(const RenderProps& props, QWidget* parent = nullptr);
    ~ImageWidget() override;

    void apply_node(const RenderProps& props) override;
    void set_source(const std::string& reference) override;
    QSize natural_size() const override;
    void load_svg_file(const QString& path);

    QPixmap pixmap;
    std::string source;
    bool loading = false;
    RenderProps props;
    QString svg_text;
    std::unique_ptr<SvgAnimation> animation;
    QPointer<QTimer> frame_timer;
    QElapsedTimer clock;
    QSvgRenderer renderer;
    double color_alpha = 1;  // of the SVG's colour, painted as opacity

protected:
    void paintEvent(QPaintEvent* event) override;
};

void reload_image_frame(ImageWidget& image);

class VideoWidget : public MediaWidget {
public:
    explicit VideoWidget(QWidget* parent = nullptr);
    ~VideoWidget() override;

    void apply_node(const RenderProps& props) override;
    void set_source(const std::string& reference) override;
    QSize natural_size() const override;
    void ensure_player();
    void play();
    // The view's active-video pass: losing it pauses, gaining it plays when autoplay is set.
    void set_active(bool on);

    QMediaPlayer* player = nullptr;
    QVideoSink* sink = nullptr;
    QAudioOutput* audio = nullptr;
    QUrl url;
    QImage frame;
    bool autoplay = false;
    bool loop = false;
    bool controls = false;
    bool source_set = false;
    bool active = false;
    std::string source;
    RenderProps props;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restart();
};

// The rectangle a source of that size is drawn into: "Contain" and "Aspect" keep its aspect ratio inside
// the widget, any other Fit covers the widget; centred.
QRectF fitted_rect(const MediaWidget& widget, const std::string& fit, const QSizeF& size);

}  // namespace Lumora
