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

// The slug names the project's pages and folders in the site: a refused one is never written. A family's
// tab carries the family's label, a lone project's its name.
const FieldTable FIELDS = {
    {.field = PROJECT_FORM_PATH + "/Slug Field",
     .pointer = "/slug",
     .check = [](const std::string& text) { return is_valid_slug(text) ? "" : SLUG_REASON; },
     .reason = PROJECT_FORM_PATH + "/Slug Reason"},
    {.field = PROJECT_FORM_PATH + "/Name Field",
     .pointer = "/name",
     .kept =
         [](const std::shared_ptr<Configurator>& c, const std::string& kept) {
             if (c->current.members.size() == 1) rename_config_tab(*c, kept);
         }},
    {.field = PROJECT_FORM_PATH + "/Tagline Field", .pointer = "/tagline"},
};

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

}  // namespace

void fill_project_identity(Configurator& c, const ordered_json& document, const std::string& config_folder) {
    load_field_table(c, FIELDS, document);
    const std::string logo = resolve_project_asset(config_folder, config_value_text(document, "logo"));
    c.app.set_visible(AVATAR_PATH, !logo.empty());
    c.app.set_source(LOGO_IMAGE_PATH, logo);
}

void install_project_fields(const std::shared_ptr<Configurator>& c) { install_field_table(c, FIELDS); }

void install_project_logo(const std::shared_ptr<Configurator>& c) {
    c->app.on_click(PROJECT_LOGO_PICKER_PATH + "/Controls Row/Browse Button", [c] { browse_project_logo(c); });
}

}  // namespace Quillmark
