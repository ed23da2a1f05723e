// Project loader and family bar.
#include "studio/app/project_loader.h"

#include <filesystem>

#include "common/version_catalogue.h"
#include "studio/app/dependencies_panel.h"
#include "studio/app/downloads_panel.h"
#include "studio/app/frame_loaders.h"
#include "studio/app/project_facts.h"
#include "studio/app/project_panel.h"
#include "studio/app/project_paths.h"
#include "studio/app/readme_license_panels.h"
#include "studio/app/source_panel.h"
#include "studio/app/topics_panel.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_readers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// Loads one member of an open configuration into the panels of the project frame and switches the
// frame between family overview and single project. Showing a record fills the family bar and then
// loads member 0; a reload runs the same load for the remembered member index. The load puts the
// configuration text into c->edits first, because the fill steps work from its parsed form, and
// the build manifest is read only after the source path is filled. The ids "member-N" tie the
// bar's entries to the tab marked active, so both count in the order of config.members.
const char* const MEMBER_TAB_NAMES[] = {"Source Tab",       "Readme Tab",   "License Tab",   "Topics Tab",
                                       "Dependencies Tab", "Versions Tab", "Downloads Tab", "Build Tab"};

// Text that does not parse becomes a null document, so the fill steps still run.
ordered_json parse_document(const std::string& text) { return parse_config_text(text).value_or(nullptr); }

LatestVersion latest_version(const ordered_json& document, const std::string& folder) {
    const std::vector<std::string> excluded = read_versions_excluded(json(document));
    // The exclusions are applied before the latest is picked, so the choice is made from the
    // filtered list and not from every version found in the folder.
    return latest_published_version(published_versions(scan_built_versions(folder), excluded));
}

ordered_json build_object(const ordered_json& manifest) {
    auto build = manifest.is_object() ? manifest.find("build") : manifest.end();
    // The object test comes first, so the iterator is dereferenced only when it belongs to an
    // object. A missing "build", or one that is a string or an array, gives an empty object.
    return manifest.is_object() && build != manifest.end() && build->is_object() ? *build : ordered_json::object();
}

// Which tabs a family overview shows, its label and its "Family" state, and the active member tab.
void show_member_kind(Configurator& c, bool overview, std::uint64_t index) {
    Lumora::VApp& app = c.app;
    for (const char* tab : MEMBER_TAB_NAMES) app.set_visible(PROJECT_SIDEBAR_PATH + "/" + tab, !overview);
    app.set_text_override(PROJECT_SIDEBAR_PATH + "/Project Tab/Label", overview ? "Project Family" : "Project");
    app.set_node_state(PROJECT_SIDEBAR_PATH + "/Project Tab", "Family", overview);
    // The member tabs were just hidden and one of them may have been the active one, so an
    // overview moves to the Project tab.
    if (overview) activate_panel_tab(app, *c.project_frame, "Project Tab");
    const std::string tab = MEMBER_TABS_PATH + "/member-" + std::to_string(index);
    // The state is toggled, not set, so a reload of the same member must not reach these lines or
    // it would switch its own tab off. Going from member 0 to member 2 toggles "member-0" and then
    // "member-2".
    if (tab != c.project.active_member_tab) {
        if (!c.project.active_member_tab.empty()) app.toggle_state(c.project.active_member_tab, "Active");
        app.toggle_state(tab, "Active");
        c.project.active_member_tab = tab;
    }
}

}  // namespace

void load_project_editor(const std::shared_ptr<Configurator>& c, const OpenConfig& config, std::uint64_t index) {
    if (config.members.empty()) return;
    // The subtraction relies on the empty check above. With 3 members, index 5 becomes 2.
    index = std::min<std::uint64_t>(index, config.members.size() - 1);
    c->project.member_index = index;
    // A copy, because a reload passes c->current itself as the configuration.
    const ConfigMember member = config.members[index];
    const std::string folder = fs::path(member.config_path).parent_path().string();

    load_frame_file(*c, *c->project_frame, member.config_path);
    const ordered_json document = parse_document(c->edits.raw_text);

    fill_project_identity(*c, document, folder);
    fill_project_facts(c, document, latest_version(document, folder), member.overview);
    fill_repository(*c, document);
    fill_dependency_cards(*c, document, folder);
    fill_download_cards(*c, document, folder);
    if (c->list_versions) c->list_versions();
    fill_source_path(*c, document);
    const ordered_json manifest = read_source_manifest(member.config_path, c->project.source_path);
    fill_readme_license(*c, build_object(manifest));
    load_topics(*c, manifest);

    std::error_code ec;
    // Only a lone project with a site marker above its folder can be promoted. A failed lookup
    // lands in the error code and counts as no marker.
    const bool promotable =
        config.members.size() == 1 && fs::exists(fs::path(find_site_dir_above(folder)) / ".quillmark-site", ec);
    c->app.set_visible(PROJECT_PANEL_PATH + "/Family Label", promotable);
    c->app.set_visible(PROJECT_PANEL_PATH + "/Promote Button", promotable);
    show_member_kind(*c, member.overview, index);
}

void fill_family_bar(Configurator& c, const OpenConfig& config) {
    Lumora::ListEntries entries;
    for (const ConfigMember& member : config.members) {
        Lumora::ListEntry entry;
        // The size before the push is the entry's own index, so the first id is "member-0".
        entry.id = "member-" + std::to_string(entries.size());
        if (member.overview) {
            entry.fields["umbrella"] = "1";
        } else {
            entry.fields["label"] = member.label;
            if (!member.tagline.empty()) entry.fields["tagline"] = member.tagline;
            if (!member.logo_file.empty()) entry.fields["logo"] = member.logo_file;
        }
        entries.push_back(std::move(entry));
    }
    c.app.set_list("familyTabs", std::move(entries));
    const bool family = config.members.size() > 1;
    c.app.set_visible(FAMILY_BAR_PATH, family);
    c.app.set_visible(FAMILY_DIVIDER_PATH, family);
}

void install_project_loader(const std::shared_ptr<Configurator>& c) {
    // Kept inside the configurator, so they hold it weakly.
    std::weak_ptr<Configurator> weak = c;
    c->project_frame->show = [weak](const OpenConfig& record) {
        auto self = weak.lock();
        if (!self) return;
        // The bar comes first, since the load then marks one of its tabs active.
        fill_family_bar(*self, record);
        load_project_editor(self, record, 0);
    };
    c->project_frame->reload = [weak] {
        if (auto self = weak.lock()) load_project_editor(self, self->current, self->project.member_index);
    };
}

}  // namespace Quillmark
