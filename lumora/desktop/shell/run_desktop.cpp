// run_desktop, step by step.
#include "lumora/desktop/shell/run_desktop.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QSvgRenderer>
#include <QThread>
#include <QTimer>
#include <QVideoSink>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "lumora/desktop/menu/settings_menu.h"
#include "lumora/desktop/services/platform_services.h"
#include "lumora/desktop/shell/desktop_handlers.h"
#include "lumora/desktop/shell/screenshot_automation.h"
#include "lumora/desktop/shell/theme_sources.h"
#include "lumora/desktop/update/update_checker.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/media_paths.h"

namespace Lumora {
namespace {

// Carries the desktop program from the creation of its QApplication to its exit code. run_desktop
// settles the asset paths and the theme, loads the model, gives it its services and stored
// settings before the builder runs, then shows the window and enters the event loop. The helpers
// before it render the window icon, warm up the multimedia back end on a separate thread, and pass
// each close of the window through the model's quit question. Callbacks, view and close filter all
// point at one model, so the window is deleted first, then the model, and the application object
// last.
bool ends_with_png(const std::string& name) {
    return name.size() >= 4 &&
           QString::fromStdString(name.substr(name.size() - 4)).compare(".png", Qt::CaseInsensitive) == 0;
}

QIcon window_icon(const std::string& name) {
    static const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    QIcon icon;
    // Both branches answer a missing or unreadable icon with a null QIcon, and run_desktop then
    // leaves the application's icon alone.
    if (ends_with_png(name)) {
        const std::string path = find_icon_file(name);
        if (path.empty()) return icon;
        const QImage image(QString::fromStdString(path));
        if (image.isNull()) return icon;
        // The aspect ratio is kept, so a 200 by 100 image becomes 16 by 8 at the smallest size,
        // not a stretched square.
        for (int size : sizes)
            icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return icon;
    }
    const QString svg = load_icon_svg(name);
    if (svg.isEmpty()) return icon;
    QSvgRenderer renderer(svg.toUtf8());
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined, so without this fill the parts the drawing leaves
        // open would show leftovers.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        // The painter would otherwise stay active on the pixmap while the icon takes it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Opens the multimedia back end once while the user looks at the first frame, so the first video plays
// without that wait. Owns everything it makes; asked to stop at quit.
class WarmUpThread : public QThread {
protected:
    // The objects are made here and not in a constructor, so that they belong to this thread and
    // the loop below delivers their events.
    void run() override {
        auto* player = new QMediaPlayer;
        auto* sink = new QVideoSink;
        auto* audio = new QAudioOutput;
        player->setVideoSink(sink);
        player->setAudioOutput(audio);
        auto* loop = new QEventLoop;
        // The warm-up lasts about a second and a half when nobody asks it to stop.
        QTimer::singleShot(1500, loop, &QEventLoop::quit);
        auto* poll = new QTimer;
        // An interruption request only sets a flag and does not wake an event loop, so the flag is
        // polled every 50 milliseconds.
        QObject::connect(poll, &QTimer::timeout, loop, [loop] {
            if (QThread::currentThread()->isInterruptionRequested()) loop->quit();
        });
        poll->start(50);
        loop->exec();
        // Everything is deleted in the thread that made it, in the reverse order of its making.
        delete poll;
        delete loop;
        delete audio;
        delete sink;
        delete player;
    }
};

void start_warm_up() {
    auto* thread = new WarmUpThread;
    thread->setObjectName(QStringLiteral("lumora-mm-warmup"));
    // Becomes null when the thread object is deleted, which is how the quit handler can tell that
    // the warm-up is already over.
    QPointer<QThread> guard(thread);
    // The finished thread deletes itself; the quit handler must not touch it after that.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                     [guard] {
                         if (!guard) return;
                         guard->requestInterruption();
                         // The wait has a limit, so a back end that is slow to open delays
                         // quitting by three seconds at most.
                         guard->wait(3000);
                     });
    thread->start(QThread::InheritPriority);
}

// Every close of the main window (its title bar's close control, the window manager's) asks the model
// first; a close the model holds back comes again through quit_handler once the user has answered.
class QuitGuard : public QObject {
public:
    // The window is the parent and deletes this object with itself, so run_desktop keeps no
    // pointer to it.
    QuitGuard(QWidget* window, VApp& model) : QObject(window), window_(window), model_(&model) {
        window->installEventFilter(this);
        // The model keeps this handler and may outlive the window; the QPointer turns a late call
        // into nothing.
        model.quit_handler = [guard = QPointer<QuitGuard>(this)] {
            if (!guard) return;
            // The close waits for the next turn of the event loop, so the window does not close
            // inside the model's own call. The window may go in the meantime, hence the second
            // check.
            QTimer::singleShot(0, guard, [guard] {
                if (!guard || !guard->window_) return;
                // Set before close(), or the filter would ask the model again about a close it has
                // just approved.
                guard->approved_ = true;
                guard->window_->close();
            });
        };
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Close || approved_) return false;
        bool now = true;
        // An unset quit_request counts as consent. If the question throws, the assignment is
        // skipped and `now` keeps its true.
        run_guarded("quit", [&] { now = !model_->quit_request || model_->quit_request(); });
        if (now) {
            approved_ = true;
            return false;
        }
        // Ignoring the event keeps the window open, and returning true keeps the event from
        // reaching it. The change notice between them lets the view show what the model asks.
        event->ignore();
        if (model_->on_changed) model_->on_changed();
        return true;
    }

private:
    QPointer<QWidget> window_;
    VApp* model_;
    bool approved_ = false;
};

int size_variable(const char* name, int fallback) {
    // The fallback is for an unset variable only. One that is set but has no number gives 0, as
    // does "-5", while "250000" is cut to 100000.
    if (!qEnvironmentVariableIsSet(name)) return fallback;
    const QByteArray text = qgetenv(name);
    // Beyond any screen at most; a negative size is none.
    const long long value = leading_decimal(std::string_view(text.constData(), std::size_t(text.size())));
    return int(std::clamp(value, 0LL, 100000LL));
}

}  // namespace

void resolve_installed_assets(DesktopAppConfig& config) {
    const QString folder = QCoreApplication::applicationDirPath();
    // The styles folder decides for the whole set: without it the record keeps the paths it was
    // given, and with it they are all replaced together.
    if (!QFileInfo(folder + "/assets/lumora/styles").isDir()) return;
    config.asset_root = (folder + "/assets/lumora").toStdString();
    config.style_dirs = {(folder + "/assets/app/styles").toStdString()};
    config.icon_dirs = {(folder + "/assets/app/icons").toStdString()};
    // Media roots from the record never survive beside installed assets; the list stays empty
    // unless a media folder was installed too.
    config.media_roots.clear();
    if (QFileInfo(folder + "/assets/app/media").isDir()) config.media_roots = {(folder + "/assets/app").toStdString()};
}

int run_desktop(int argc, char** argv, const DesktopAppConfig& given) {
    QApplication application(argc, argv);
    // The style that draws Qt's own widgets from the palette, which follows the active theme.
    QApplication::setStyle(QStringLiteral("Fusion"));
    DesktopAppConfig config = given;
    resolve_installed_assets(config);
    // The names come before the first QSettings object, because a default-made one finds its
    // storage through them. The theme lookup below is the first to need it.
    QCoreApplication::setOrganizationName(QString::fromStdString(config.organization_name));
    QCoreApplication::setApplicationName(QString::fromStdString(config.application_name));
    QCoreApplication::setApplicationVersion(QString::fromStdString(config.app_version));
    if (!config.desktop_file_name.empty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(config.desktop_file_name));
    const std::function<void(VApp&)> builder = config.builder ? config.builder : std::function<void(VApp&)>(build_app);

    std::string theme = config.default_theme_key;
    // The environment wins over the stored theme, and the stored one over the configured default.
    // A variable set to nothing still counts as set.
    if (qEnvironmentVariableIsSet("LUMORA_THEME")) {
        theme = qEnvironmentVariable("LUMORA_THEME").toStdString();
    } else {
        const QVariant stored = QSettings().value(QStringLiteral("themes/active_theme"));
        if (stored.isValid()) theme = stored.toString().toStdString();
    }

    auto app = std::make_unique<VApp>();
    if (!app->load(config.asset_root + "/themes", config.asset_root + "/styles", theme, config.style_dirs)) {
        std::fputs("Lumora: failed to initialize (themes/styles/theme).\n", stderr);
        return 1;
    }
    app->set_app_state("Desktop", true);
    app->set_app_version(config.app_version);
    if (!config.update_manifest_url.empty()) {
        app->load_setting("update.manifest_url", config.update_manifest_url);
        app->load_setting("update.platform_key",
                          config.update_platform_key.empty() ? default_platform_key() : config.update_platform_key);
        app->load_setting("update.check_hours", std::to_string(config.update_check_hours));
    }
    install_qt_http(*app);
    install_qt_uploader(*app);
    install_qt_file_pick(*app);
    install_qt_process(*app);
    install_desktop_handlers(*app);
    // Stored settings are loaded while no store handler is installed, so loading cannot write them
    // back, and ahead of the builder, so it starts with them in place.
    load_stored_settings(*app);
    install_store_handler(*app);
    builder(*app);
    install_theme_sources(*app);
    // Selected again because the directories may have added this theme or replaced the one loaded
    // earlier. The saved handler comes after it, so a theme forced by LUMORA_THEME is not stored
    // as the user's choice.
    app->select_theme(theme);
    install_theme_saved_handler(*app);
    VApp* model = app.get();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application, [model] {
        if (model->about_to_quit) model->about_to_quit();
    });

    std::vector<std::string> icons = config.icon_dirs;
    icons.push_back(config.asset_root + "/icons");
    set_icon_dirs(icons);
    if (!config.window_icon.empty()) {
        const QIcon icon = window_icon(config.window_icon);
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
    }
    set_media_dirs(config.media_roots);

    QWidget* window = create_desktop_view(*app);
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    const int width = size_variable("LUMORA_WIDTH", 1000), height = size_variable("LUMORA_HEIGHT", 700);
    // The minimum never exceeds the requested size, or a small LUMORA_WIDTH would be pushed back
    // up to the usual minimum. The floor of 1 turns a requested 0 into a window one pixel wide.
    window->setMinimumSize(std::max(1, std::min(width, MIN_WINDOW_WIDTH)),
                           std::max(1, std::min(height, MIN_WINDOW_HEIGHT)));
    window->resize(width, height);
    window->setWindowTitle(QString::fromStdString(config.window_title));
    new QuitGuard(window, *app);
    window->show();
    // The media back end is opened (and warmed up) only once a video is about to be shown.
    set_first_video_hook(start_warm_up);
    arm_screenshot_automation(window);

    const int code = QApplication::exec();
    // The view clears the model's callbacks when it goes; then the model, then the application object.
    delete window;
    app->quit_handler = nullptr;
    app.reset();
    return code;
}

}  // namespace Lumora
