// Site loader.
#include "studio/app/site_loader.h"

#include <filesystem>

#include "studio/app/favicon_panel.h"
#include "studio/app/frame.h"
#include "studio/app/frame_loaders.h"
#include "studio/app/home_sections_panel.h"
#include "studio/app/policies_panel.h"
#include "studio/app/projects_panel.h"
#include "studio/app/site_paths.h"
#include "studio/app/website_panel.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_readers.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// A theme's "Primary" colour, else white.
std::string default_background(const Lumora::VApp& app, const ordered_json& root) {
    std::string key = "Dark (viravurododazede)";
    auto lumora = root.find("lumora");
    if (lumora != root.end() && lumora->is_object()) {
        auto theme = lumora->find("default_theme");
        if (theme != lumora->end() && theme->is_string()) key = theme->get<std::string>();
    }
    std::string colour;
    if (auto it = app.themes.find(key); it != app.themes.end()) colour = it->second.colour("Primary");
    return colour.empty() ? "#ffffff" : colour;
}

}  // namespace

void load_site_editor(Configurator& c, const OpenConfig& record) {
    Lumora::VApp& app = c.app;
    load_frame_file(c, *c.site_frame, record.path);
    ordered_json root = ordered_json::object();
    std::optional<ordered_json> parsed = parse_config_text(c.edits.raw_text);
    if (parsed && parsed->is_object()) root = std::move(*parsed);  // any other document reads as an empty one

    const std::string site_folder = fs::path(record.path).parent_path().string();
    const std::string logo = load_website_panel(c, root, site_folder);
    const ordered_json branding = root.contains("branding") ? root["branding"] : ordered_json::object();
    std::string favicon_refusal;

    const bool from_logo = branding.is_object() && branding.contains("favicon_from_logo") &&
                           branding["favicon_from_logo"].is_boolean() && branding["favicon_from_logo"].get<bool>();
    app.set_checked(FAVICON_PICKER_PATH + "/Controls Row/From Logo Checkbox", from_logo);
    c.site.favicon_source =
        from_logo ? logo
                  : existing_site_file(site_folder, config_value_text(branding, "favicon_source"), "The favicon source", favicon_refusal);

    std::string background = config_value_text(branding, "favicon_background");
    c.site.favicon_default_background = default_background(app, root);
    if (background.empty()) background = c.site.favicon_default_background;
    c.site.favicon_background = background;
    set_field_text(app, FAVICON_PICKER_PATH + "/Background Row/Background Field", background);
    show_favicon_hint(app, favicon_refusal);
    show_favicon_previews(app, site_folder);
    mark_favicon_background(app);
    overtake_favicon_generation(c.site);

    load_site_cards(c, root, site_folder);
    load_home_sections(c, root, site_folder);
    load_policies(c, root);
}

void install_site_loader(const std::shared_ptr<Configurator>& c) {
    // Kept inside the configurator, so they hold it weakly.
    std::weak_ptr<Configurator> weak = c;
    c->site_frame->show = [weak](const OpenConfig& record) {
        if (auto self = weak.lock()) load_site_editor(*self, record);
    };
    c->site_frame->reload = [weak] {
        if (auto self = weak.lock()) load_site_editor(*self, self->current);
    };
}

}  // namespace Quillmark
