// The update dialog on the application model: texts, visibility, buttons, skip, and the timers it arms.
#include <gtest/gtest.h>

#include "lumora/desktop/update/update_dialog.h"

using namespace Lumora;

namespace {

// Drives the update dialog through the application model alone, with no window, network or clock.
// The Harness installs the dialog on a model whose hooks record timers, opened addresses and
// stored settings, and tests then click paths or run a recorded timer by hand. Automatic checks
// stay silent unless they find a release that was not skipped, while a click on the check button
// shows whatever comes out. The paths below name the dialog's nodes and the version section in the
// settings.
const std::string DIALOG = "App/Update Dialog";
// Built from DIALOG, so it has to stay below it: these strings are initialised in the order they
// are written.
const std::string STATUS = DIALOG + "/Body/Status";
const std::string ACTIONS = DIALOG + "/Body/Actions";
const std::string DOWNLOAD = ACTIONS + "/Download Button";
const std::string NOTES = ACTIONS + "/Notes Button";
const std::string SKIP = ACTIONS + "/Skip Button";
const std::string LATER = ACTIONS + "/Later Button";
const std::string SECTION = "App/Quillmark Window/Settings Menu/App Settings/Version Section";

std::string text_of(const VApp& app, const std::string& path) {
    const std::string* text = app.text_override(path);
    return text ? *text : "<none>";
}

void click_on(VApp& app, const std::string& path) {
    // A failed ASSERT leaves this helper only; the calling test records the failure and runs on.
    ASSERT_TRUE(app.has_click_handler(path)) << path;
    dispatch_event(app, path, "click");
}
const std::string CHECK = SECTION + "/Actions/Check Updates Button";

struct Harness {
    VApp app;
    // The HTTP hook reads this and the status at the moment of each request, so a test can change
    // them between two checks.
    std::string manifest =
        R"({"version": "2.0.0", "notes_url": "https://example.org/notes", "download_page": "https://example.org/get"})";
    int status = 200;
    // Timers are only noted down with their delay in milliseconds. Nothing runs until a test calls
    // the stored function.
    std::vector<std::pair<int, std::function<void()>>> timers;
    std::vector<std::string> opened;
    std::map<std::string, std::string> stored;
    int requests = 0;

    explicit Harness(const std::string& hours = "24", const std::string& version = "1.9.3") {
        app.set_app_version(version);
        app.load_setting("update.manifest_url", "https://example.org/downloads/quillmark/latest.json");
        app.load_setting("update.platform_key", "linux-x86_64");
        app.load_setting("update.check_hours", hours);
        app.timer_handler = [this](int ms, std::function<void()> run) { timers.emplace_back(ms, std::move(run)); };
        app.http_handler = [this](const HttpRequest&, std::function<void(const HttpResponse&)> done) {
            ++requests;
            done(HttpResponse{status, manifest, ""});
        };
        app.open_url_handler = [this](const std::string& url) { opened.push_back(url); };
        app.store_handler = [this](const std::string& key, const std::string& value) { stored[key] = value; };
        // Comes last because the installation sets the version text and arms its timers at once,
        // so the version, the settings and the timer hook must already be there.
        install_update_dialog(app, "App", "Quillmark Window");
    }
    bool shown(const std::string& path) const { return !app.is_hidden(path); }
    std::string text(const std::string& path) const { return text_of(app, path); }
    void click(const std::string& path) { click_on(app, path); }
    // Runs the first automatic check, armed 3000 ms after installation.
    void run_first_check() {
        ASSERT_FALSE(timers.empty());
        ASSERT_EQ(timers[0].first, 3000);
        // Copied out before the call: a callback that arms another timer grows the vector, which
        // may move the stored function while it runs. Calling this again replays the same
        // automatic check, which is how the tests stand in for a later one.
        auto run = timers[0].second;
        run();
    }
};

}  // namespace

TEST(UpdateDialog, AutomaticCheckShowsANewerRelease) {
    Harness h;
    EXPECT_EQ(h.text(SECTION + "/Current Version"), "Version 1.9.3");
    EXPECT_FALSE(h.shown(DIALOG));
    h.run_first_check();
    EXPECT_TRUE(h.shown(DIALOG));
    EXPECT_EQ(h.text(STATUS), "Version 2.0.0 is available. You have 1.9.3.");
    EXPECT_TRUE(h.shown(DOWNLOAD));
    EXPECT_TRUE(h.shown(NOTES));
    EXPECT_TRUE(h.shown(SKIP));
    EXPECT_EQ(h.text(LATER), "Later");
    h.click(NOTES);
    // Reading the notes leaves the dialog open for a decision; Download closes it.
    EXPECT_TRUE(h.shown(DIALOG));
    h.click(DOWNLOAD);
    EXPECT_FALSE(h.shown(DIALOG));
    EXPECT_EQ(h.opened, (std::vector<std::string>{"https://example.org/notes", "https://example.org/get"}));
}

TEST(UpdateDialog, SkipSilencesThatReleaseOnly) {
    Harness h;
    h.run_first_check();
    h.click(SKIP);
    EXPECT_FALSE(h.shown(DIALOG));
    // The skipped version is kept in the model and also goes to the store handler.
    EXPECT_EQ(h.app.setting("update.skip_version"), "2.0.0");
    EXPECT_EQ(h.stored["update.skip_version"], "2.0.0");
    h.run_first_check();  // the same release again: silent
    EXPECT_FALSE(h.shown(DIALOG));
    h.click(CHECK);  // asked for: shown all the same
    EXPECT_TRUE(h.shown(DIALOG));
    EXPECT_EQ(h.text(STATUS), "Version 2.0.0 is available. You have 1.9.3.");
    h.click(LATER);
    // Skipping compares with one version, so 2.0.1 is announced although 2.0.0 was skipped.
    h.manifest = R"({"version": "2.0.1"})";
    h.run_first_check();
    EXPECT_TRUE(h.shown(DIALOG));
    EXPECT_EQ(h.text(STATUS), "Version 2.0.1 is available. You have 1.9.3.");
    EXPECT_FALSE(h.shown(DOWNLOAD));  // no address at all: only Skip and Later
    EXPECT_FALSE(h.shown(NOTES));
}

TEST(UpdateDialog, InteractiveOutcomes) {
    struct Case {
        int status;
        const char* manifest;
        const char* version;
        const char* text;
    } cases[] = {
        {200, R"({"version": "1.9.3"})", "1.9.3", "You're up to date (1.9.3)."},
        {503, "", "1.9.3", "Could not check for updates: manifest fetch returned HTTP 503"},
        {200, "[]", "1.9.3", "Could not check for updates: manifest is not a JSON object"},
        {200, R"({"version": "9"})", "", "Could not check for updates: no app version set"},
    };
    // None of these outcomes offers a release, so the three release buttons are hidden and the
    // remaining one reads "Close" instead of "Later". In the last row a missing app version is an
    // error, even though the manifest names a version.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Harness h("24", c.version);
        h.status = c.status;
        h.manifest = c.manifest;
        h.click(CHECK);
        EXPECT_TRUE(h.shown(DIALOG));
        EXPECT_EQ(h.text(STATUS), c.text);
        EXPECT_FALSE(h.shown(DOWNLOAD));
        EXPECT_FALSE(h.shown(NOTES));
        EXPECT_FALSE(h.shown(SKIP));
        EXPECT_EQ(h.text(LATER), "Close");
        h.run_first_check();  // the silent check shows nothing of these
        EXPECT_EQ(h.text(STATUS), c.text);
    }
    Harness empty("24", "");
    EXPECT_EQ(empty.text(SECTION + "/Current Version"), "Development Build");
}

TEST(UpdateDialog, CheckingShowsAtOnceThenTheOutcome) {
    Harness h;
    std::function<void(const HttpResponse&)> pending;
    // Keeps the callback instead of answering, which freezes the dialog between request and reply.
    // The hook is replaced after installation, so the model has to look it up when the request is
    // made.
    h.app.http_handler = [&](const HttpRequest&, std::function<void(const HttpResponse&)> done) { pending = done; };
    h.click(CHECK);
    EXPECT_EQ(h.text(STATUS), "Checking for updates...");
    EXPECT_EQ(h.text(LATER), "Close");
    pending(HttpResponse{200, R"({"version": "1.9.3"})", ""});
    EXPECT_EQ(h.text(STATUS), "You're up to date (1.9.3).");
}

// A silent check that ends while a release is on screen must not change what its buttons do.
TEST(UpdateDialog, ButtonsActOnTheReleaseOnScreen) {
    Harness h;
    h.run_first_check();
    // Changes the stored skip setting behind the dialog's back; the Skip click at the end must
    // overwrite it with the release on screen.
    h.app.load_setting("update.skip_version", "1.5.0");
    h.manifest = R"({"version": "1.9.3"})";  // now up to date: the silent check shows nothing
    h.run_first_check();
    EXPECT_EQ(h.text(STATUS), "Version 2.0.0 is available. You have 1.9.3.");
    // The latest manifest holds no address at all, so the opened page can only come from the
    // release still shown.
    h.click(DOWNLOAD);
    EXPECT_EQ(h.opened, (std::vector<std::string>{"https://example.org/get"}));
    h.run_first_check();
    h.manifest = R"({"version": "2.0.0"})";
    // Download closed the dialog, so 2.0.0 is brought back by asking for it before the failing
    // silent check.
    h.click(CHECK);
    h.manifest = "{}";
    h.run_first_check();  // fails silently
    h.click(SKIP);
    // Had the failed check replaced the release on screen, its empty version would be stored here.
    EXPECT_EQ(h.app.setting("update.skip_version"), "2.0.0");
}

TEST(UpdateDialog, OnlyWebAddressesAreOpened) {
    Harness h;
    h.manifest = R"~({"version": "2.0.0", "notes_url": "file:///etc/passwd", "download_page": "javascript:alert(1)"})~";
    h.run_first_check();
    // The button still has its click handler, which click_on asserts, but neither a file nor a
    // javascript address may reach open_url_handler.
    h.click(NOTES);
    h.click(DOWNLOAD);
    EXPECT_TRUE(h.opened.empty());
}

TEST(UpdateDialog, Timers) {
    struct Case {
        const char* hours;
        std::vector<int> armed;  // after installation
    } cases[] = {
        {"24", {3000, 24 * 3600000}},
        {"500", {3000, 168 * 3600000}},
        {"1", {3000, 3600000}},
        {"0", {3000}},
        {"-5", {3000}},
        {"2147483647", {3000, 168 * 3600000}},
    };
    // The first check is armed at 3000 ms in every row, and the periodic one follows only for a
    // positive number of hours. Hours are capped at 168, a week, before they become milliseconds:
    // 168 * 3600000 is 604800000, which fits an int, while 2147483647 hours would overflow it.
    for (const Case& c : cases) {
        Harness h(c.hours);
        const std::string hint = h.text(SECTION + "/Update Hint");
        // The hint may promise "once a day" for exactly 24 hours and for no other setting.
        EXPECT_EQ(hint.find("once a day") != std::string::npos, std::string(c.hours) == "24") << hint;
        std::vector<int> armed;
        for (const auto& t : h.timers) armed.push_back(t.first);
        EXPECT_EQ(armed, c.armed) << c.hours;
    }
    // The periodic check re-arms itself after every run.
    Harness h("1");
    // Taken as a copy because the run adds its next timer to the same vector. Index 1 is the
    // periodic timer; index 0 is the first check.
    auto periodic = h.timers[1].second;
    periodic();
    EXPECT_EQ(h.requests, 1);
    // One run makes one request and arms one new timer, with the same delay as before.
    ASSERT_EQ(h.timers.size(), 3u);
    EXPECT_EQ(h.timers[2].first, 3600000);
    EXPECT_EQ(update_check_interval_ms(168), 604800000);
}

TEST(UpdateDialog, OffWithoutAManifestAddress) {
    VApp app;
    app.set_app_version("1.0");
    int timers = 0;
    app.timer_handler = [&](int, std::function<void()>) { ++timers; };
    install_update_dialog(app, "App", "Quillmark Window");
    // The check button stays visible without an address, so that a user who clicks it gets a
    // reason.
    EXPECT_FALSE(app.is_hidden(CHECK));
    EXPECT_TRUE(app.is_hidden(DIALOG));
    EXPECT_EQ(timers, 0);
    // The settings do not promise checks that never run.
    EXPECT_EQ(text_of(app, SECTION + "/Update Hint"),
              "This build has no update address: it checks for no new releases.");
    // Until a check is asked for, the dialog's own buttons have no handlers.
    EXPECT_FALSE(app.has_click_handler(SKIP));
    // Asked for, the check says why it cannot run.
    click_on(app, CHECK);
    EXPECT_FALSE(app.is_hidden(DIALOG));
    EXPECT_EQ(text_of(app, STATUS), NO_UPDATE_ADDRESS);
    // Asking by hand must not start the periodic checks either.
    EXPECT_EQ(timers, 0);
}
