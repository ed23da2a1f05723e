// Site loader.
#include "studio/app/site_loader.h"

#include <filesystem>

#include "studio/app/favicon_panel.h"
#include "studio/app/frame.h"
#include "studio/app/frame_loaders.h"
#include "studio/app/home_sections_panel.h"
#include "studio/app/policies_panel.h"
#include "studio/app/projects_panel.h"
#include "studio/app/website_panel.h"
#include "studio/config/config_readers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

}  // namespace

// The order matters: load_frame_file comes first because the parse below takes its text from
// c.edits.raw_text. One parsed root then feeds every panel, so they all show the same state of the
// file.
void load_site_editor(Configurator& c, const OpenConfig& record) {
    load_frame_file(c, *c.site_frame, record.path);
    ordered_json root = ordered_json::object();
    std::optional<ordered_json> parsed = parse_config_text(c.edits.raw_text);
    if (parsed && parsed->is_object()) root = std::move(*parsed);  // any other document reads as an empty one

    const std::string site_folder = fs::path(record.path).parent_path().string();
    // The Website panel is loaded before the favicon section because it returns the logo that the
    // section needs.
    const std::string logo = load_website_panel(c, root, site_folder);
    load_favicon_section(c, root, site_folder, logo);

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
    // A reload takes the path from c.current when it runs, while show loads the record it is
    // given. Both go through the same full load.
    c->site_frame->reload = [weak] {
        if (auto self = weak.lock()) load_site_editor(*self, self->current);
    };
}

}  // namespace Quillmark
