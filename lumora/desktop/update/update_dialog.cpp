// Update dialog wiring.
#include "lumora/desktop/update/update_dialog.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "lumora/desktop/update/update_checker.h"

namespace Lumora {
namespace {

struct DialogPaths {
    std::string dialog, exit_button, status, download, notes, skip, later, current_version, update_hint, check_button;
};

// The dialog hangs directly under the root, the version section under the main window. With root
// "App" and window "Main", the hint is "App/Main/Settings Menu/App Settings/Version Section/Update
// Hint". These strings must match the layer names in the model.
DialogPaths dialog_paths(const std::string& root, const std::string& window) {
    DialogPaths p;
    p.dialog = root + "/Update Dialog";
    p.exit_button = p.dialog + "/Titlebar/Exit Button";
    p.status = p.dialog + "/Body/Status";
    const std::string actions = p.dialog + "/Body/Actions";
    p.download = actions + "/Download Button";
    p.notes = actions + "/Notes Button";
    p.skip = actions + "/Skip Button";
    p.later = actions + "/Later Button";
    const std::string section = root + "/" + window + "/Settings Menu/App Settings/Version Section";
    p.current_version = section + "/Current Version";
    p.update_hint = section + "/Update Hint";
    p.check_button = section + "/Actions/Check Updates Button";
    return p;
}

// One installed dialog, shared by its handlers. `latest` is the outcome of the last completed check;
// `shown` the release on screen, which the buttons act on: a later silent check that shows nothing must
// not change what Download opens or what Skip stores.
struct UpdateDialog {
    // A reference, so the model must outlive every handler and timer that holds this dialog.
    VApp& app;
    DialogPaths paths;
    UpdateSettings settings;
    UpdateResult latest;
    UpdateResult shown;
    // True from show_available until the next show_status; hiding the dialog does not clear it.
    bool showing_release = false;

    void hide() { app.set_visible(paths.dialog, false); }

    // Takes the release from latest, so show_result must have stored the outcome first.
    void show_available() {
        shown = latest;
        showing_release = true;
        app.set_text_override(paths.status,
                              "Version " + shown.version + " is available. You have " + app.app_version() + ".");
        app.set_visible(paths.download, !shown.download_url.empty());
        app.set_visible(paths.notes, !shown.notes_url.empty());
        app.set_visible(paths.skip, true);
        app.set_text_override(paths.later, "Later");
        app.set_visible(paths.dialog, true);
    }

    // Turns the dialog into a plain message with a Close button. The shown release stays stored,
    // but with showing_release off, skip no longer writes it.
    void show_status(const std::string& text) {
        showing_release = false;
        app.set_text_override(paths.status, text);
        app.set_visible(paths.download, false);
        app.set_visible(paths.notes, false);
        app.set_visible(paths.skip, false);
        app.set_text_override(paths.later, "Close");
        app.set_visible(paths.dialog, true);
    }

    // A silent check opens the dialog only for a new release that was not skipped; its failures
    // and "up to date" outcomes stay unseen. An interactive check ignores the skipped version, so
    // the user can still reach that release.
    void show_result(const UpdateResult& result, bool interactive) {
        latest = result;
        if (result.ok && result.update_available) {
            // The skip matches the exact version text: with "1.4.0" stored, a silent check that
            // finds 1.4.1 opens the dialog again.
            if (interactive || app.setting("update.skip_version") != result.version) show_available();
        } else if (interactive) {
            show_status(result.ok ? "You're up to date (" + app.app_version() + ")."
                                  : "Could not check for updates: " + result.error);
        }
    }

    void skip() {
        // An empty version removes the setting, stored copy included.
        if (showing_release) app.set_setting("update.skip_version", shown.version);
        hide();
    }

    void open(const std::string& url) {
        if (app.open_url_handler && is_web_address(url)) app.open_url_handler(url);
    }

    // Addresses come from a fetched manifest: only web pages are handed to the system.
    static bool is_web_address(const std::string& url) {
        auto starts = [&](const char* scheme) {
            const std::string s(scheme);
            if (url.size() <= s.size()) return false;
            for (std::size_t i = 0; i < s.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
            return true;
        };
        return starts("http://") || starts("https://");
    }
};

void start_update_check(const std::shared_ptr<UpdateDialog>& dialog, bool interactive) {
    // This must come before the check: check_for_update may complete at once, and its result would
    // otherwise be overwritten by the progress text.
    if (interactive) dialog->show_status("Checking for updates...");
    // A pending request does not keep the dialog alive; a reply that comes after it is gone is
    // dropped.
    std::weak_ptr<UpdateDialog> weak = dialog;
    check_for_update(dialog->app, dialog->settings, [weak, interactive](const UpdateResult& result) {
        if (auto d = weak.lock()) d->show_result(result, interactive);
    });
}

}  // namespace

std::string update_hint_text(const UpdateSettings& settings) {
    if (settings.manifest_url.empty()) return "This build has no update address: it checks for no new releases.";
    // Worded from the clamped interval, not the raw setting, so a setting of 500 hours truthfully
    // reads as once a week.
    const int interval = update_check_interval_ms(settings.check_hours);
    if (interval <= 0) return "New releases are checked for shortly after start.";
    const int hours = interval / 3600000;
    if (hours == 24) return "New releases are checked for once a day.";
    if (hours == 168) return "New releases are checked for once a week.";
    return "New releases are checked for every " + std::to_string(hours) + (hours == 1 ? " hour." : " hours.");
}

int update_check_interval_ms(int check_hours) {
    if (check_hours <= 0) return 0;
    // The cap also keeps the product within int: 168 hours are 604800000 ms, well under
    // 2147483647, while 600 hours would overflow.
    return std::min(check_hours, MAX_UPDATE_CHECK_HOURS) * 3600000;
}

void install_update_dialog(VApp& app, const std::string& root, const std::string& window) {
    const DialogPaths paths = dialog_paths(root, window);
    app.set_text_override(paths.current_version,
                          app.app_version().empty() ? "Development Build" : "Version " + app.app_version());
    app.set_visible(paths.dialog, false);
    // Read once here and copied into the dialog; later changes to these settings have no effect on
    // the installed handlers and timers.
    const UpdateSettings settings = read_update_settings(app);
    app.set_text_override(paths.update_hint, update_hint_text(settings));
    // Aggregate initialisation: the values follow the order of the struct's fields, so reordering
    // those breaks this line.
    auto dialog = std::make_shared<UpdateDialog>(UpdateDialog{app, paths, settings, {}, {}, false});
    app.on_click(paths.exit_button, [dialog] { dialog->hide(); });
    app.on_click(paths.later, [dialog] { dialog->hide(); });
    if (settings.manifest_url.empty()) {
        // Nothing to ask: no check runs by itself, and asked for one the dialog says why.
        app.on_click(paths.check_button, [dialog] { dialog->show_status(NO_UPDATE_ADDRESS); });
        return;
    }
    app.on_click(paths.download, [dialog] {
        dialog->open(dialog->shown.download_url);
        dialog->hide();
    });
    // Unlike Download, this leaves the dialog open, so the user can read the notes and then
    // choose.
    app.on_click(paths.notes, [dialog] { dialog->open(dialog->shown.notes_url); });
    app.on_click(paths.skip, [dialog] { dialog->skip(); });
    app.on_click(paths.check_button, [dialog] { start_update_check(dialog, true); });

    // Runs for any check_hours: a setting of 0 turns off only the periodic checks below.
    app.after(FIRST_UPDATE_CHECK_MS, [dialog] { start_update_check(dialog, false); });
    const int interval = update_check_interval_ms(settings.check_hours);
    if (interval <= 0) return;
    // Re-arms itself after every periodic check; it lives, through the timer, until the program ends.
    auto schedule = std::make_shared<std::function<void()>>();
    // The stored function refers to itself weakly; a strong reference would make it own itself and
    // never be freed. The waiting timer callback holds the strong one, which keeps the chain alive
    // once this function returns.
    std::weak_ptr<std::function<void()>> weak_schedule = schedule;
    *schedule = [dialog, interval, weak_schedule] {
        auto self = weak_schedule.lock();
        if (!self) return;
        // The interval counts from installation, not from the first check: with 24 hours the
        // checks come after about 3 seconds, 24 hours, 48 hours and so on.
        dialog->app.after(interval, [dialog, self] {
            start_update_check(dialog, false);
            (*self)();
        });
    };
    (*schedule)();
}

}  // namespace Lumora
