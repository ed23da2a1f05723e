// Shows one layer of a layout folder as a desktop window, or writes a screenshot of it.
//
//   lumora-view ASSET_ROOT APP_STYLES_DIR THEME_KEY ROOT [OUT.png WIDTHxHEIGHT]
//
// ASSET_ROOT is the framework's folder (themes/, styles/, icons/), APP_STYLES_DIR a folder of layout
// files; icons are also looked up in an icons/ folder beside APP_STYLES_DIR, media under its parent.
// Without OUT.png the window stays open until it is closed. With it, the window is laid out at that size
// (offscreen unless a display is named), grabbed after its animations and written as PNG.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "lumora/core/vapp.h"
#include "lumora/desktop/view/desktop_view.h"
#include "lumora/desktop/widgets/guard.h"
#include "lumora/desktop/widgets/media_paths.h"
#include "strata/log.h"

namespace {

int usage(const std::string& problem) {
    std::cerr << "lumora-view: " << problem << "\n"
              << "usage: lumora-view ASSET_ROOT APP_STYLES_DIR THEME_KEY ROOT [OUT.png WIDTHxHEIGHT]\n";
    return 2;
}

int fail(const std::string& message) {
    std::cerr << "lumora-view: " << message << "\n";
    return 1;
}

bool is_folder(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

// The window with the dialogs open over it (modal dialogs are windows of their own), where they stand.
QImage screenshot(QWidget& window) {
    QImage image = window.grab().toImage();
    QPainter painter(&image);
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            child->render(&painter, window.mapFromGlobal(child->mapToGlobal(QPoint(0, 0))), QRegion(),
                          QWidget::DrawChildren);
    return image;
}

// The offscreen platform's notice about size hints says nothing about the layout shown.
void quiet_platform_notices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("propagateSizeHints") || message.startsWith("QStandardPaths:")) return;
    std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) return usage("expected 4 or 6 arguments, got " + std::to_string(argc - 1));
    std::string asset_root = argv[1], styles_dir = argv[2], theme_key = argv[3], root_path = argv[4];
    std::string out = argc == 7 ? argv[5] : "";
    int width = 1000, height = 700;
    if (argc == 7) {
        std::smatch size;
        std::string text = argv[6];
        if (!std::regex_match(text, size, std::regex("([0-9]{1,5})x([0-9]{1,5})")) || std::stoi(size[1]) < 1 ||
            std::stoi(size[2]) < 1)
            return usage("size '" + text + "' is not WIDTHxHEIGHT (for example 1000x700)");
        width = std::stoi(size[1]);
        height = std::stoi(size[2]);
    }
    if (!out.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    for (const std::string& folder : {asset_root + "/themes", asset_root + "/styles", styles_dir})
        if (!is_folder(folder)) return fail(folder + " is not a folder");

    std::vector<std::string> diagnostics;
    Strata::set_strata_log_hook([&](const std::string& message) { diagnostics.push_back(message); });

    qInstallMessageHandler(quiet_platform_notices);
    QApplication application(argc, argv);
    auto app = std::make_unique<Lumora::VApp>();
    bool loaded = app->load(asset_root + "/themes", asset_root + "/styles", theme_key, {styles_dir});
    for (const std::string& message : diagnostics) std::cerr << "lumora-view: " << message << "\n";
    if (!diagnostics.empty())
        return fail("the layouts of " + asset_root + "/styles and " + styles_dir + " do not load");
    if (!loaded) return fail("no theme could be read from " + asset_root + "/themes");
    if (app->active_theme() != theme_key)
        std::cerr << "lumora-view: no theme '" << theme_key << "'; showing '" << app->active_theme() << "'\n";
    if (!app->find_layer(root_path)) return fail("no layer '" + root_path + "' in " + styles_dir);

    app->set_app_state("Desktop", true);
    app->set_root(root_path);
    QDir parent = QFileInfo(QString::fromStdString(styles_dir)).absoluteDir();
    std::vector<std::string> icons;
    if (parent.exists("icons")) icons.push_back(parent.filePath("icons").toStdString());
    icons.push_back(asset_root + "/icons");
    Lumora::set_icon_dirs(icons);
    Lumora::set_media_dirs({parent.absolutePath().toStdString()});
    app->open_url_handler = [](const std::string& url) { std::cerr << "lumora-view: open " << url << "\n"; };
    app->timer_handler = [&app](int ms, std::function<void()> run) {
        QTimer::singleShot(ms, qApp, [&app, run] {
            Lumora::run_guarded("timer", [&] {
                run();
                if (app->on_changed) app->on_changed();
            });
        });
    };

    std::unique_ptr<QWidget> window(Lumora::create_desktop_view(*app));
    window->setWindowTitle(QString::fromStdString("lumora-view: " + root_path));
    // As the desktop start-up does: a minimum of its own, so the layout's minimum does not grow the window.
    window->setMinimumSize(std::max(1, std::min(width, Lumora::MIN_WINDOW_WIDTH)),
                           std::max(1, std::min(height, Lumora::MIN_WINDOW_HEIGHT)));
    window->resize(width, height);
    window->show();

    int code = 0;
    if (!out.empty()) {
        // Long enough for collapse and slide animations (at most 200 ms) and the first video pass.
        QTimer::singleShot(400, &application, [&] {
            if (!screenshot(*window).save(QString::fromStdString(out), "PNG")) code = fail("cannot write " + out);
            application.quit();
        });
    }
    int loop = application.exec();
    window.reset();  // the view goes before the model it reports to
    app.reset();
    return code != 0 ? code : loop;
}
