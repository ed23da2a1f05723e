// One QApplication for a whole test program, on the offscreen platform, made before the first test and
// destroyed after the last.
#include "qt_test_env.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QThread>
#include <cstdlib>
#include <memory>

namespace qttest {

bool wait_until(const std::function<bool()>& condition, int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0) QThread::msleep(1);
    } while (clock.elapsed() < ms);
}

QImage grab_image(QWidget& widget) {
    // A window paints its palette's background under the widget's own painting; without it, what the
    // widget leaves unpainted stays transparent.
    if (widget.isWindow() && !widget.testAttribute(Qt::WA_TranslucentBackground))
        widget.setAttribute(Qt::WA_TranslucentBackground);
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor pixel(QWidget& widget, int x, int y) { return grab_image(widget).pixelColor(x, y); }

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::string asset_root() { return std::string(QUILLMARK_SOURCE_DIR) + "/assets/lumora"; }

namespace {

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);  // CTest sets it; a hand run gets it too
        // The FFmpeg back end starts in milliseconds and needs no plugin set of its own.
        setenv("QT_MEDIA_BACKEND", "ffmpeg", 0);
        static int argc = 1;
        static char name[] = "lumora_desktop_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        // Loopback servers only: no proxy from the environment may stand in between.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
    }
    void TearDown() override {
        // Replies cut short are torn down through posted events, some on Qt's network thread: a moment
        // for them before the application goes, or their connections outlive it.
        pump(250);
        app_.reset();
    }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

}  // namespace qttest
