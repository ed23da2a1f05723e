// Website panel.
#include "studio/app/website_panel.h"

#include <filesystem>

#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/frame_loaders.h"
#include "studio/app/open_configs.h"
#include "studio/app/picked_icons.h"
#include "studio/app/site_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

const std::string AVATAR = SITE_LOGO_PICKER_PATH + "/Avatar";
const std::string LOGO_HINT = SITE_LOGO_PICKER_PATH + "/Logo Hint";

const std::string HEIGHT_FIELD = MAIN_TAB_FORM_PATH + "/Heights Row/Logo Height Field";
const std::string MOBILE_HEIGHT_FIELD = MAIN_TAB_FORM_PATH + "/Heights Row/Logo Height Mobile Field";
const std::string TAB_TEXT_FIELD = MAIN_TAB_FORM_PATH + "/Tab Text Field";

}  // namespace

struct WebsiteState {
    PreviewState preview;
    LogoListener logo_changed;
};

namespace {

// Gives a reference into the configurator's own state, so the loader, the field callbacks and the
// logo picker all change the one preview that gets drawn.
PreviewState& preview_of(Configurator& c) { return c.states.get<WebsiteState>().preview; }

// An empty hint hides the hint line, which is how a newly picked logo clears the refusal left by
// an earlier load.
void show_site_logo(Lumora::VApp& app, const std::string& logo_file, const std::string& hint) {
    app.set_visible(AVATAR, !logo_file.empty());
    app.set_source(AVATAR + "/Logo Image", logo_file);
    app.set_text_override(LOGO_HINT, hint);
    app.set_visible(LOGO_HINT, !hint.empty());
}

// Both preview tabs from the preview state.
void update_tab_preview(Configurator& c) {
    const PreviewState& p = preview_of(c);
    const int desktop = parse_height_px(p.desktop_height, 25);
    // An empty mobile height takes the desktop one: with 40 on desktop and nothing for mobile,
    // both tabs are drawn at 40. The desktop height is also what the parser is handed to fall back
    // on.
    const int mobile = p.mobile_height.empty() ? desktop : parse_height_px(p.mobile_height, desktop);
    std::error_code ec;
    // Looked up at each redraw, since the file may have gone since its path was stored.
    const bool has_logo = !p.logo_file.empty() && fs::exists(fs::symlink_status(p.logo_file, ec));
    const std::string logo = has_logo ? p.logo_file : "";
    // The tab text wins when there is one; without it a logo stands alone, and a tab with neither
    // gets a dash so that it is not blank.
    const std::string text = !p.tab_text.empty() ? p.tab_text : has_logo ? "" : "\u2014";
    fill_preview_tab(c.app, TABS_ROW_PATH + "/Desktop Column/Tab", desktop, logo, text);
    fill_preview_tab(c.app, TABS_ROW_PATH + "/Mobile Column/Tab", mobile, logo, text);
}

// A logo height's check; the name starts its reason.
FieldCheck logo_height_check(const std::string& name) {
    // An empty result means the height is accepted. The name is captured by value because the
    // check is kept in the field table after this function returns.
    return [name](const std::string& text) {
        return is_valid_logo_height(text) ? std::string() : name + LOGO_HEIGHT_REASON;
    };
}

// The preview shows the text the file keeps.
auto previewed(std::string PreviewState::*text) {
    // The member pointer picks which preview text to replace, so one function serves both heights
    // and the tab text. The value is stored before the redraw, which reads only the preview state.
    return [text](const std::shared_ptr<Configurator>& c, const std::string& kept) {
        preview_of(*c).*text = kept;
        update_tab_preview(*c);
    };
}

// The panel's fields; the title also names the configuration's tab.
const FieldTable FIELDS = {
    {.field = SITE_FORM_PATH + "/Title Field",
     .pointer = "/title",
     .kept = [](const std::shared_ptr<Configurator>& c, const std::string& kept) { rename_config_tab(*c, kept); }},
    {.field = SITE_FORM_PATH + "/Description Field", .pointer = "/description"},
    {.field = SITE_FORM_PATH + "/URL Field", .pointer = "/url"},
    {.field = SITE_FORM_PATH + "/Copyright Field", .pointer = "/copyright"},
    {.field = SITE_FORM_PATH + "/Output Field", .pointer = "/output"},
    {.field = HEIGHT_FIELD,
     .pointer = "/branding/logo_height",
     .check = logo_height_check("The logo height"),
     .reason = MAIN_TAB_FORM_PATH + "/Logo Height Field Reason",
     .kept = previewed(&PreviewState::desktop_height)},
    {.field = MOBILE_HEIGHT_FIELD,
     .pointer = "/branding/logo_height_mobile",
     .check = logo_height_check("The height on phones"),
     .reason = MAIN_TAB_FORM_PATH + "/Logo Height Mobile Field Reason",
     .kept = previewed(&PreviewState::mobile_height)},
    {.field = TAB_TEXT_FIELD, .pointer = "/branding/tab_text", .kept = previewed(&PreviewState::tab_text)},
};

}  // namespace

void fill_preview_tab(Lumora::VApp& app, const std::string& tab_path, int height, const std::string& logo,
                      const std::string& text) {
    const std::string logo_path = tab_path + "/Logo";
    // A height of zero or less hides the logo even when a file is set, and the height override
    // below is then cleared rather than set to that number.
    app.set_visible(logo_path, !logo.empty() && height > 0);
    app.set_source(logo_path, logo);
    app.set_height_override(logo_path, height > 0 ? std::optional<double>(height) : std::nullopt);
    app.set_visible(tab_path + "/Text", !text.empty());
    app.set_text_override(tab_path + "/Text", text);
}

std::string load_website_panel(Configurator& c, const ordered_json& site, const std::string& site_folder) {
    // The fields must be filled first, because the preview below takes its heights and tab text
    // from them, not from the parsed configuration.
    load_field_table(c, FIELDS, site);
    // The key is tested first because reading a missing key of a const JSON object with [] is
    // undefined. An empty object stands in, so the logo lookup goes on with no path.
    const ordered_json branding = site.contains("branding") ? site["branding"] : ordered_json::object();
    std::string refusal;
    const std::string logo =
        existing_site_file(site_folder, config_value_text(branding, "logo_path"), "The logo", refusal);
    show_site_logo(c.app, logo, refusal);
    // Filled by position, so the order must follow PreviewState: logo, desktop height, mobile
    // height, tab text. The whole state is replaced, and nothing of the previous site remains.
    preview_of(c) =
        PreviewState{logo, c.app.value(HEIGHT_FIELD), c.app.value(MOBILE_HEIGHT_FIELD), c.app.value(TAB_TEXT_FIELD)};
    update_tab_preview(c);
    return logo;
}

const PreviewState& tab_preview(Configurator& c) { return preview_of(c); }

void copy_picked_logo(const std::shared_ptr<Configurator>& c, const std::string& picked) {
    // Does nothing without a picked file, or when the configuration was closed while the dialog
    // was open.
    if (picked.empty() || c->edits.path.empty()) return;
    const std::string site_folder = open_config_folder(*c);
    const std::string target = copy_file_into_dir((fs::path(site_folder) / "images").string(), picked);
    if (target.empty()) return;
    // The name comes from the copy, not from the picked file, as the two can differ: a picked
    // "logo.png" may be stored as "logo-2.png" and is then recorded as "/images/logo-2.png".
    record_config_edit(c, "/branding/logo_path", "/images/" + fs::path(target).filename().string());
    show_site_logo(c->app, target, "");
    preview_of(*c).logo_file = target;
    update_tab_preview(*c);
    // Set before the tab is synced and the listener is told, so both run with the new logo already
    // current.
    c->current.logo = target;
    sync_config_tab(*c);
    // The listener is copied before the call, so it stays alive even if it registers another one
    // in its own place while running.
    if (const LogoListener listener = c->states.get<WebsiteState>().logo_changed) listener(c, target);
}

void on_site_logo_changed(Configurator& c, LogoListener listener) {
    c.states.get<WebsiteState>().logo_changed = std::move(listener);
}

void install_website_panel(const std::shared_ptr<Configurator>& c) {
    install_field_table(c, FIELDS);
    c->app.on_click(SITE_LOGO_PICKER_PATH + "/Controls Row/Browse Button", [c] {
        if (c->edits.path.empty()) return;
        const fs::path site_folder = open_config_folder(*c);
        const Lumora::PickRequest request =
            image_pick_request("Select a logo image (copied into your site)", (site_folder / "images").string(),
                               site_folder.string(), ImagesStart::WhenFolder);
        // The dialog can outlast the configurator; held weakly, a late answer is then dropped.
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(request, [weak](const std::string& picked) {
            if (auto self = weak.lock()) copy_picked_logo(self, picked);
        });
    });
}

}  // namespace Quillmark
