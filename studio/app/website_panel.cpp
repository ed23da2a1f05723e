// Website panel.
#include "studio/app/website_panel.h"

#include <filesystem>

#include "studio/app/favicon_panel.h"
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

// The site's own fields as (field, key); the title also names the configuration's tab.
const std::pair<const char*, const char*> SITE_FIELDS[] = {{"Title Field", "title"},
                                                           {"Description Field", "description"},
                                                           {"URL Field", "url"},
                                                           {"Copyright Field", "copyright"},
                                                           {"Output Field", "output"}};
const std::string HEIGHT_FIELD = "Logo Height Field";
const std::string MOBILE_HEIGHT_FIELD = "Logo Height Mobile Field";
const std::string TAB_TEXT_FIELD = MAIN_TAB_FORM_PATH + "/Tab Text Field";

}  // namespace

struct WebsiteState {
    PreviewState preview;
};

namespace {

PreviewState& preview_of(Configurator& c) { return c.states.get<WebsiteState>().preview; }

std::string height_field_path(const std::string& field) { return MAIN_TAB_FORM_PATH + "/Heights Row/" + field; }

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
    const int mobile = p.mobile_height.empty() ? desktop : parse_height_px(p.mobile_height, desktop);
    std::error_code ec;
    const bool has_logo = !p.logo_file.empty() && fs::exists(fs::symlink_status(p.logo_file, ec));
    const std::string logo = has_logo ? p.logo_file : "";
    const std::string text = !p.tab_text.empty() ? p.tab_text : has_logo ? "" : "\u2014";
    fill_preview_tab(c.app, TABS_ROW_PATH + "/Desktop Column/Tab", desktop, logo, text);
    fill_preview_tab(c.app, TABS_ROW_PATH + "/Mobile Column/Tab", mobile, logo, text);
}

// The two logo heights: checked fields whose kept text the preview shows.
struct HeightField {
    std::string field;
    std::string pointer;
    std::string PreviewState::*height;
    std::string name;  // in the reason
};
const HeightField HEIGHT_FIELDS[] = {
    {HEIGHT_FIELD, "/branding/logo_height", &PreviewState::desktop_height, "The logo height"},
    {MOBILE_HEIGHT_FIELD, "/branding/logo_height_mobile", &PreviewState::mobile_height, "The height on phones"}};

CheckedField logo_height_field(const HeightField& h, std::function<void(const std::string&)> kept = {}) {
    return CheckedField{height_field_path(h.field), MAIN_TAB_FORM_PATH + "/" + h.field + " Reason", h.pointer,
                        [name = h.name](const std::string& text) {
                            return is_valid_logo_height(text) ? std::string() : name + LOGO_HEIGHT_REASON;
                        },
                        std::move(kept)};
}

// The logo heights marked as their texts are refused or accepted, as loaded.
void mark_logo_heights(Lumora::VApp& app) {
    for (const HeightField& h : HEIGHT_FIELDS) mark_checked_field(app, logo_height_field(h));
}

void bind_site_field(const std::shared_ptr<Configurator>& c, const std::string& field, const std::string& pointer) {
    c->app.on_input(SITE_FORM_PATH + "/" + field,
                    [c, pointer](const std::string& text) { record_config_edit(c, pointer, text); });
}

}  // namespace

void fill_preview_tab(Lumora::VApp& app, const std::string& tab_path, int height, const std::string& logo,
                      const std::string& text) {
    const std::string logo_path = tab_path + "/Logo";
    app.set_visible(logo_path, !logo.empty() && height > 0);
    app.set_source(logo_path, logo);
    app.set_height_override(logo_path, height > 0 ? std::optional<double>(height) : std::nullopt);
    app.set_visible(tab_path + "/Text", !text.empty());
    app.set_text_override(tab_path + "/Text", text);
}

std::string load_website_panel(Configurator& c, const ordered_json& site, const std::string& site_folder) {
    Lumora::VApp& app = c.app;
    for (const auto& [field, key] : SITE_FIELDS)
        set_field_text(app, SITE_FORM_PATH + "/" + field, config_value_text(site, key));
    const ordered_json branding = site.contains("branding") ? site["branding"] : ordered_json::object();
    PreviewState loaded{"", config_value_text(branding, "logo_height"),
                        config_value_text(branding, "logo_height_mobile"), config_value_text(branding, "tab_text")};
    set_field_text(app, height_field_path(HEIGHT_FIELD), loaded.desktop_height);
    set_field_text(app, height_field_path(MOBILE_HEIGHT_FIELD), loaded.mobile_height);
    set_field_text(app, TAB_TEXT_FIELD, loaded.tab_text);

    std::string refusal;
    loaded.logo_file = existing_site_file(site_folder, config_value_text(branding, "logo_path"), "The logo", refusal);
    show_site_logo(app, loaded.logo_file, refusal);
    mark_logo_heights(app);
    preview_of(c) = loaded;
    update_tab_preview(c);
    return loaded.logo_file;
}

const PreviewState& tab_preview(Configurator& c) { return preview_of(c); }

void copy_picked_logo(const std::shared_ptr<Configurator>& c, const std::string& picked) {
    if (picked.empty() || c->edits.path.empty()) return;
    const std::string site_folder = open_config_folder(*c);
    const std::string target = copy_file_into_dir((fs::path(site_folder) / "images").string(), picked);
    if (target.empty()) return;
    record_config_edit(c, "/branding/logo_path", "/images/" + fs::path(target).filename().string());
    show_site_logo(c->app, target, "");
    preview_of(*c).logo_file = target;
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
        set_favicon_source(*self, target);
        refresh_favicon_previews(self, site_folder);
    });
}

void install_website_panel(const std::shared_ptr<Configurator>& c) {
    c->app.on_input(SITE_FORM_PATH + "/Title Field", [c](const std::string& text) {
        record_config_edit(c, "/title", text);
        rename_config_tab(*c, text);
    });
    for (const auto& [field, key] : SITE_FIELDS)
        if (std::string(key) != "title") bind_site_field(c, field, std::string("/") + key);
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
    // A refused height keeps what was typed in the field; the preview shows the height the file keeps.
    for (const HeightField& h : HEIGHT_FIELDS) {
        std::weak_ptr<Configurator> weak = c;
        bind_checked_field(c, logo_height_field(h, [weak, height = h.height](const std::string& kept) {
                               auto self = weak.lock();
                               if (!self) return;
                               preview_of(*self).*height = kept;
                               update_tab_preview(*self);
                           }));
    }
    c->app.on_input(TAB_TEXT_FIELD, [c](const std::string& text) {
        preview_of(*c).tab_text = text;
        record_config_edit(c, "/branding/tab_text", text);
        update_tab_preview(*c);
    });
}

}  // namespace Quillmark
