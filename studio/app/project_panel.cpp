// Project panel: identity fields and logo.
#include "studio/app/project_panel.h"

#include <filesystem>

#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/open_configs.h"
#include "studio/app/picked_icons.h"
#include "studio/app/project_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/site_projects.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

const std::string SLUG_FIELD_PATH = PROJECT_FORM_PATH + "/Slug Field";
const std::string SLUG_REASON_PATH = PROJECT_FORM_PATH + "/Slug Reason";
const std::pair<const char*, const char*> IDENTITY_FIELDS[] = {
    {"/Slug Field", "slug"}, {"/Name Field", "name"}, {"/Tagline Field", "tagline"}};

void apply_project_logo(const std::shared_ptr<Configurator>& c, const std::string& images, const std::string& picked) {
    if (picked.empty() || c->edits.path.empty()) return;
    // A different image of the same name in the site stays; the copy then takes a name of its own.
    const std::string copy = copy_file_into_dir(images, picked);
    if (copy.empty()) return;
    record_config_edit(c, "/logo", "/images/" + fs::path(copy).filename().string());
    c->app.set_visible(AVATAR_PATH, true);
    c->app.set_source(LOGO_IMAGE_PATH, copy);
    if (c->project.member_index < c->current.members.size())
        c->current.members[c->project.member_index].logo_file = copy;
    sync_config_tab(*c);
}

void browse_project_logo(const std::shared_ptr<Configurator>& c) {
    if (c->edits.path.empty()) return;
    const std::string images = images_folder_for(c->edits.path);
    c->app.pick_file(image_pick_request("Select a logo image (copied into your site)", images,
                                        fs::path(c->edits.path).parent_path().string(), ImagesStart::WhenAnything),
                     [c, images](const std::string& picked) { apply_project_logo(c, images, picked); });
}

CheckedField slug_field() {
    return CheckedField{SLUG_FIELD_PATH,
                        SLUG_REASON_PATH,
                        "/slug",
                        [](const std::string& text) { return is_valid_slug(text) ? "" : SLUG_REASON; },
                        {}};
}

}  // namespace

void fill_project_identity(Configurator& c, const ordered_json& document, const std::string& config_folder) {
    for (const auto& [suffix, key] : IDENTITY_FIELDS)
        set_field_text(c.app, PROJECT_FORM_PATH + suffix, config_value_text(document, key));
    mark_checked_field(c.app, slug_field());
    const std::string logo = resolve_project_asset(config_folder, config_value_text(document, "logo"));
    c.app.set_visible(AVATAR_PATH, !logo.empty());
    c.app.set_source(LOGO_IMAGE_PATH, logo);
}

void install_project_fields(const std::shared_ptr<Configurator>& c) {
    for (const auto& [suffix, key] : IDENTITY_FIELDS) {
        const std::string pointer = std::string("/") + key;
        if (pointer == "/slug") continue;
        c->app.on_input(PROJECT_FORM_PATH + suffix, [c, pointer](const std::string& text) {
            record_config_edit(c, pointer, text);
            // A family's tab carries the family's label, a lone project's its name.
            if (pointer == "/name" && c->current.members.size() == 1) rename_config_tab(*c, text);
        });
    }
    // The slug names the project's pages and folders in the site: a refused one is never written.
    bind_checked_field(c, slug_field());
}

void install_project_logo(const std::shared_ptr<Configurator>& c) {
    c->app.on_click(PROJECT_LOGO_PICKER_PATH + "/Controls Row/Browse Button", [c] { browse_project_logo(c); });
}

}  // namespace Quillmark
