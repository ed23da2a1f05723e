// Start-up's own hooks, the installed-assets switch and the screenshot automation's click items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "lumora/desktop/shell/desktop_handlers.h"
#include "lumora/desktop/shell/run_desktop.h"
#include "lumora/desktop/shell/screenshot_automation.h"

using namespace Lumora;

// The program that links the runtime supplies the builder; these tests build nothing.
void Lumora::build_app(VApp&) {}

namespace {

// Runs the event loop in short passes until the condition holds or the time is up. The last check
// outside the loop decides, so a condition met in the final pass still counts.
bool wait_for(const std::function<bool()>& condition, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// A widget that counts the presses it receives and where.
class PressProbe : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    QPoint at;

protected:
    // The base handler is not called, because it would ignore the event and pass the press on to
    // the parent widget.
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        at = event->position().toPoint();
    }
};

}  // namespace

// The view names each widget after its render node; a window of such names stands in for it here.
TEST(ScreenshotAutomation, ClickItemsFindWidgetsByName) {
    // On the stack and parent of the rest: the layouts hand it the widgets, which are deleted
    // along with it.
    QWidget window;
    window.setObjectName("Main");
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QWidget;
    bar->setObjectName("Titlebar");
    new QVBoxLayout(bar);
    auto* tab = new PressProbe;
    tab->setObjectName("Settings Tab");
    bar->layout()->addWidget(tab);
    layout->addWidget(bar);
    auto* row3 = new PressProbe;
    row3->setObjectName("Row 3");
    auto* row4 = new PressProbe;
    row4->setObjectName("Row 4");
    layout->addWidget(row3);
    layout->addWidget(row4);
    auto* search = new QWidget;
    search->setObjectName("Search Box");
    auto* field = new QLineEdit(search);
    field->setText("old");
    layout->addWidget(search);
    window.resize(300, 300);
    window.show();

    // The path starts below the window, whose own name is left out, and blanks around each step
    // are dropped.
    click_widget_by_path(" Titlebar / Settings Tab ");
    EXPECT_EQ(tab->presses, 1);
    // The press lands 5 pixels in from the target's top left corner, in the target's own
    // coordinates.
    EXPECT_EQ(tab->at, QPoint(5, 5));
    click_widget_by_path("Row*");  // the first whose name begins so
    EXPECT_EQ(row3->presses, 1);
    EXPECT_EQ(row4->presses, 0);
    // The text after the first "=" replaces the content of the line edit found below the named
    // widget.
    click_widget_by_path("Search Box=hello=world");  // the value keeps its "="
    EXPECT_EQ(field->text(), "hello=world");
    // A step that matches nothing ends the item; no press falls back to the part that was found,
    // so the tab's count stays at 1.
    click_widget_by_path("Titlebar/Nothing");
    click_widget_by_path("Row 4/Search Box=x");  // no editor below the target: nothing typed
    EXPECT_EQ(field->text(), "hello=world");
    EXPECT_EQ(tab->presses, 1);
}

TEST(ScreenshotAutomation, DelaysAndFileNames) {
    // The leading number counts, after blanks and one sign: "12ms" gives 12. Text without a
    // number, zero and negative values give the default of 200, and a huge value is held at
    // 1000000000.
    struct Case {
        const char* value;  // null: unset
        int expected;
    } cases[] = {{nullptr, 200}, {"500", 500},    {"0", 200},   {"-3", 200},
                 {"12ms", 12},   {"soon", 200},   {"", 200},    {" 300", 300},
                 {"+300", 300},  {"\t\n 45", 45}, {"+-3", 200}, {"99999999999999", 1000000000}};
    for (const Case& c : cases) {
        // Unset and set but empty are separate cases, and both must give the default.
        if (c.value)
            qputenv("LUMORA_TEST_DELAY", c.value);
        else
            qunsetenv("LUMORA_TEST_DELAY");
        EXPECT_EQ(automation_delay("LUMORA_TEST_DELAY", 200), c.expected) << (c.value ? c.value : "unset");
    }
    // The window's number goes before the last dot of the file name, and a name without an ending
    // gets ".png". Dots in folder names do not count, as "/tmp/a.b/" shows.
    EXPECT_EQ(other_window_shot_path("/tmp/b.png", 0), "/tmp/b.win0.png");
    EXPECT_EQ(other_window_shot_path("/tmp/shots/final", 2), "/tmp/shots/final.win2.png");
    EXPECT_EQ(other_window_shot_path("/tmp/a.b/final.x.png", 1), "/tmp/a.b/final.x.win1.png");
}

TEST(DesktopHandlers, NumbersReadAsCReadsThem) {
    // There is no default here: text that does not start with a number gives 0. Digits must follow
    // the sign directly, so "- 3" and "+-3" are 0 too, while negative numbers keep their sign.
    struct Case {
        const char* text;
        long long expected;
    } cases[] = {{"300", 300}, {" 300", 300}, {"+300", 300}, {"\t-12px", -12}, {"", 0},
                 {"px", 0},    {"- 3", 0},    {"+-3", 0},    {"007", 7},       {"99999999999999", 1000000000}};
    for (const Case& c : cases) EXPECT_EQ(leading_decimal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(DesktopHandlers, StoreAndStoredSettings) {
    // Values left by an earlier test would otherwise be loaded below.
    QSettings().clear();
    VApp app;
    install_store_handler(app);
    app.store_handler("update.skip_version", "2.0.0");
    app.store_handler("update.last_check", "1700000000");
    app.store_handler("update.last_check", "");  // an empty value removes the key
    EXPECT_EQ(QSettings().value("store/update.skip_version").toString(), "2.0.0");
    EXPECT_FALSE(QSettings().contains("store/update.last_check"));

    VApp restored;
    // Loaded first, so that the stored value has something to replace.
    restored.load_setting("update.manifest_url", "https://from-the-record");
    // Stored settings live below "store/", and loading takes that prefix off again.
    QSettings().setValue("store/update.manifest_url", "http://127.0.0.1:9/latest.json");
    load_stored_settings(restored);
    EXPECT_EQ(restored.setting("update.skip_version"), "2.0.0");
    EXPECT_EQ(restored.setting("update.manifest_url"), "http://127.0.0.1:9/latest.json");  // stored keys win

    install_theme_saved_handler(app);
    // Setting the name is enough: the handler saves it at once, below "themes/" and not "store/".
    app.set_active_theme_name("Light (viravurododazede)");
    EXPECT_EQ(QSettings().value("themes/active_theme").toString(), "Light (viravurododazede)");
}

TEST(DesktopHandlers, TimersAndPostsRunOnTheLoopThenRefresh) {
    VApp app;
    int changes = 0;
    std::vector<std::string> order;
    app.on_changed = [&] {
        ++changes;
        order.push_back("changed");
    };
    install_desktop_handlers(app);
    app.after(20, [&] { order.push_back("timer"); });
    app.post_handler([&] { order.push_back("post"); });
    EXPECT_TRUE(order.empty());  // nothing runs inside the call
    ASSERT_TRUE(wait_for([&] { return changes == 2; }));
    // The post was queued second but runs first, since the timer has 20 ms to wait. Each callback
    // is followed by a change notice of its own.
    EXPECT_EQ(order, (std::vector<std::string>{"post", "changed", "timer", "changed"}));
}

TEST(DesktopHandlers, OnlyWebMailAndFileAddressesOpen) {
    // The scheme decides. Script, network share and custom schemes are refused, and so is an empty
    // address.
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {{"https://example.org/a", true}, {"http://example.org", true},
                 {"mailto:a@example.org", true},  {"file:///tmp/site/index.html", true},
                 {"javascript:alert(1)", false},  {"smb://host/share", false},
                 {"quillmark://x", false},        {"", false}};
    for (const Case& c : cases) EXPECT_EQ(is_openable_url(c.url), c.openable) << c.url;
}

// The desktop's opener answers whether anything took the address; when nothing did, the model is told,
// so the program can say so. Stand-in openers on PATH answer as xdg-open does (0 opened, 3 no program).
TEST(DesktopHandlers, AnAddressNothingOpensIsReported) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    for (const int code : {3, 0}) {
        SCOPED_TRACE(code);
        QFile opener(bin.filePath("xdg-open"));
        // The second turn writes over the first one's script, hence Truncate.
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
        opener.write(QByteArray("#!/bin/sh\nexit ") + QByteArray::number(code) + "\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ":" + path);
        VApp app;
        install_desktop_handlers(app);
        std::vector<std::string> failed;
        app.open_url_failed = [&failed](const std::string& url) { failed.push_back(url); };
        app.open_url_handler("file:///tmp/versions");
        // With code 3 the wait ends at the first report. With 0 none is expected, so it lasts the
        // full 500 ms to catch one that should not come.
        QElapsedTimer waited;
        waited.start();
        // The opener's answer comes back on the event loop, within a few seconds.
        while (failed.empty() && waited.elapsed() < (code ? 5000 : 500))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        qputenv("PATH", path);
        EXPECT_EQ(failed, code ? std::vector<std::string>{"file:///tmp/versions"} : std::vector<std::string>{});
    }
}

TEST(RunDesktop, InstalledAssetsBesideTheExecutable) {
    DesktopAppConfig config;
    config.asset_root = "/configured";
    config.style_dirs = {"/configured/styles"};
    const QString beside = QCoreApplication::applicationDirPath() + "/assets";
    // The test deletes this folder with all its contents at the end, so it must not start with one
    // that holds real files.
    ASSERT_FALSE(QDir(beside).exists()) << "the test needs a folder of its own";
    resolve_installed_assets(config);
    EXPECT_EQ(config.asset_root, "/configured");  // nothing installed: the record stays as it was
    EXPECT_EQ(config.style_dirs, (std::vector<std::string>{"/configured/styles"}));

    // The styles folder below assets/lumora is enough to switch the record over: the app's style
    // and icon folders are set although neither exists here.
    QDir().mkpath(beside + "/lumora/styles");
    // Filled beforehand, so that the emptying is visible.
    config.media_roots = {"/configured/media"};
    resolve_installed_assets(config);
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    EXPECT_EQ(config.asset_root, dir + "/assets/lumora");
    EXPECT_EQ(config.style_dirs, (std::vector<std::string>{dir + "/assets/app/styles"}));
    EXPECT_EQ(config.icon_dirs, (std::vector<std::string>{dir + "/assets/app/icons"}));
    EXPECT_TRUE(config.media_roots.empty());  // no media folder installed
    QDir().mkpath(beside + "/app/media");
    resolve_installed_assets(config);
    // The root is the parent of the media folder, not the media folder itself.
    EXPECT_EQ(config.media_roots, (std::vector<std::string>{dir + "/assets/app"}));
    // Left in place, the folder would stop the next run at the assertion above.
    QDir(beside).removeRecursively();
}
