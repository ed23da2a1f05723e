// Test entry of the desktop runtime's Qt tests: one QApplication on the offscreen platform (unless another
// is chosen), with its settings and home in a private temporary folder so no test reads or writes the
// user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("lumora-tests"));
    QApplication::setApplicationName(QStringLiteral("LumoraTests"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Replies cut short are torn down through posted events, some on Qt's network thread: a moment for
    // them before the application goes, or their connections outlive it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 250) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return result;
}
