// Website panel.
#include "studio/app/website_panel.h"

#include <filesystem>

#include "studio/app/favicon_panel.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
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

void bind_site_field(const std::shared_ptr<Configurator>& c, const std::string& field, const std::string& pointer) {
    c->app.on_input(SITE_FORM_PATH + "/" + field, [c, pointer](const std::string& text) { record_config_edit(c, pointer, text); });
}

// A refused height keeps what was typed in the field, marked with its reason; its pending edit is withdrawn
// and the preview shows the height the file keeps.
void bind_logo_height_field(const std::shared_ptr<Configurator>& c, const std::string& field, const std::string& pointer,
                            std::string PreviewState::*height, const std::string& reason) {
    const std::string field_path = MAIN_TAB_FORM_PATH + "/Heights Row/" + field;
    c->app.set_visible(MAIN_TAB_FORM_PATH + "/" + field + " Reason", false);
    c->app.on_input(field_path, [c, field, field_path, pointer, height, reason](const std::string& text) {
        const bool valid = is_valid_logo_height(text);
        mark_field(c->app, field_path, MAIN_TAB_FORM_PATH + "/" + field + " Reason", valid ? "" : reason);
        if (valid) {
            c->site.preview.*height = text;
            record_config_edit(c, pointer, text);
        } else {
            withdraw_config_edit(*c, pointer);
            c->site.preview.*height = saved_config_text(*c, pointer);
        }
        update_tab_preview(*c);
    });
}

}  // namespace

void show_site_logo(Lumora::VApp& app, const std::string& logo_file, const std::string& hint) {
    app.set_visible(AVATAR, !logo_file.empty());
    app.set_source(AVATAR + "/Logo Image", logo_file);
    app.set_text_override(LOGO_HINT, hint);
    app.set_visible(LOGO_HINT, !hint.empty());
}

void fill_preview_tab(Lumora::VApp& app, const std::string& tab_path, int height, const std::string& logo,
                      const std::string& text) {
    const std::string logo_path = tab_path + "/Logo";
    app.set_visible(logo_path, !logo.empty() && height > 0);
    app.set_source(logo_path, logo);
    if (height > 0)
        app.height_overrides[logo_path] = height;
    else
        app.height_overrides.erase(logo_path);
    app.set_visible(tab_path + "/Text", !text.empty());
    app.set_text_override(tab_path + "/Text", text);
}

void update_tab_preview(Configurator& c) {
    const PreviewState& p = c.site.preview;
    const int desktop = parse_height_px(p.desktop_height, 25);
    const int mobile = p.mobile_height.empty() ? desktop : parse_height_px(p.mobile_height, desktop);
    std::error_code ec;
    const bool has_logo = !p.logo_file.empty() && fs::exists(fs::symlink_status(p.logo_file, ec));
    const std::string logo = has_logo ? p.logo_file : "";
    const std::string text = !p.tab_text.empty() ? p.tab_text : has_logo ? "" : "\u2014";
    fill_preview_tab(c.app, TABS_ROW_PATH + "/Desktop Column/Tab", desktop, logo, text);
    fill_preview_tab(c.app, TABS_ROW_PATH + "/Mobile Column/Tab", mobile, logo, text);
}

void copy_picked_logo(const std::shared_ptr<Configurator>& c, const std::string& picked) {
    if (picked.empty() || c->edits.path.empty()) return;
    const std::string site_folder = open_config_folder(*c);
    const std::string target = copy_file_into_dir((fs::path(site_folder) / "images").string(), picked);
    if (target.empty()) return;
    record_config_edit(c, "/branding/logo_path", "/images/" + fs::path(target).filename().string());
    show_site_logo(c->app, target, "");
    c->site.preview.logo_file = target;
    update_tab_preview(*c);
    c->current.logo = target;
    sync_config_tab(*c);
    if (!c->app.is_checked(FAVICON_PICKER_PATH + "/Controls Row/From Logo Checkbox")) return;
    std::weak_ptr<Configurator> weak = c;
    generate_site_favicons(c, site_folder, target, [weak, site_folder, target](const std::string& message) {
        auto self = weak.lock();
        if (!self) return;
        show_favicon_hint(self->app, message.empty() ? FAVICON_GENERATED : message);
        if (!message.empty()) return;
        self->site.favicon_source = target;
        refresh_favicon_previews(self, site_folder);
    });
}

void mark_checked_site_fields(Lumora::VApp& app) {
    for (const auto& [field, reason] : {std::pair{"Logo Height Field", "Logo height: "}, std::pair{"Logo Height Mobile Field", "On phones: "}}) {
        const std::string path = MAIN_TAB_FORM_PATH + "/Heights Row/" + field;
        mark_field(app, path, MAIN_TAB_FORM_PATH + "/" + field + " Reason",
                   is_valid_logo_height(app.value(path)) ? "" : reason + LOGO_HEIGHT_REASON);
    }
    const std::string background = FAVICON_PICKER_PATH + "/Background Row/Background Field";
    const std::string colour = app.value(background);
    mark_field(app, background, FAVICON_PICKER_PATH + "/Background Row/Background Reason",
               colour.empty() || is_hex_colour(colour) ? "" : COLOUR_REASON);
}

void install_website_panel(const std::shared_ptr<Configurator>& c) {
    c->app.on_input(SITE_FORM_PATH + "/Title Field", [c](const std::string& text) {
        record_config_edit(c, "/title", text);
        rename_config_tab(*c, text);
    });
    bind_site_field(c, "Description Field", "/description");
    bind_site_field(c, "URL Field", "/url");
    bind_site_field(c, "Copyright Field", "/copyright");
    bind_site_field(c, "Output Field", "/output");
    c->app.on_click(SITE_LOGO_PICKER_PATH + "/Controls Row/Browse Button", [c] {
        if (c->edits.path.empty()) return;
        const fs::path site_folder = open_config_folder(*c);
        const Lumora::PickRequest request =
            image_pick_request("Select a logo image (copied into your site)", (site_folder / "images").string(),
                               site_folder.string(), ImagesStart::WhenFolder);
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(request, [weak](const std::string& picked) {
            if (auto self = weak.lock()) copy_picked_logo(self, picked);
        });
    });
}

void install_branding_fields(const std::shared_ptr<Configurator>& c) {
    bind_logo_height_field(c, "Logo Height Field", "/branding/logo_height", &PreviewState::desktop_height,
                           "Logo height: " + LOGO_HEIGHT_REASON);
    bind_logo_height_field(c, "Logo Height Mobile Field", "/branding/logo_height_mobile", &PreviewState::mobile_height,
                           "On phones: " + LOGO_HEIGHT_REASON);
    c->app.on_input(MAIN_TAB_FORM_PATH + "/Tab Text Field", [c](const std::string& text) {
        c->site.preview.tab_text = text;
        record_config_edit(c, "/branding/tab_text", text);
        update_tab_preview(*c);
    });
}

}  // namespace Quillmark
