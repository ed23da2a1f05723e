// Projects panel.
#include "studio/app/projects_panel.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "studio/app/field_edits.h"
#include "studio/app/open_configs.h"
#include "studio/app/site_paths.h"
#include "studio/app/socials_panel.h"
#include "studio/config/asset_paths.h"
#include "studio/config/config_readers.h"
#include "studio/config/list_additions.h"
#include "studio/config/removals.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {

// Groups the site's registered projects into family cards, lists the project folders on disk that
// the site does not register, and carries out the actions on both. A load empties the two maps and
// refills them under the same ids that the lists show, and an intent finds its target by looking
// its id up there. Removing a card and registering an orphan both save pending edits first, then
// change the site's configuration, and reload the site frame only when that change reports
// success.
struct ProjectsState {
    std::map<std::string, ProjectCardTarget> cards;  // what each card of the last load stands for, by id
    std::map<std::string, std::string> orphans;      // each orphan row's configuration reference, by id
};

namespace {

ProjectsState& state_of(Configurator& c) { return c.states.get<ProjectsState>(); }

namespace fs = std::filesystem;

// The lead gives the card its title, tagline and logo. It is also one of the members, so a lone
// project is a family of size 1.
struct Family {
    ProjectIdentity lead;
    std::vector<ProjectIdentity> members;
};

// Project configurations directly inside the site's "projects" folder, in path order.
std::vector<fs::path> project_folders(const std::string& site_folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    const fs::path projects = fs::path(site_folder) / "projects";
    if (!fs::is_directory(projects, ec)) return found;
    fs::directory_iterator it(projects, ec), end;
    // An error while advancing ends the scan, and the folders found so far are still returned.
    for (; !ec && it != end; it.increment(ec)) {
        // Each entry has its own error code, so one unreadable folder is skipped without stopping
        // the loop through ec.
        std::error_code entry_error;
        if (!it->is_directory(entry_error)) continue;
        const fs::path config = it->path() / ".quillmark-project";
        // The status of the link itself is asked for, so a configuration that is a dangling link
        // still counts as present.
        if (fs::exists(fs::symlink_status(config, entry_error))) found.push_back(config);
    }
    // Directory order is unspecified; sorting keeps the rows and their numbered ids the same from
    // load to load.
    std::sort(found.begin(), found.end());
    return found;
}

void load_project_cards(Configurator& c, const ordered_json& site, const std::string& site_folder) {
    std::vector<std::string> registered;
    std::vector<std::string> order;
    std::map<std::string, Family> families;
    auto projects = site.find("projects");
    if (projects != site.end() && projects->is_array()) {
        for (const ordered_json& element : *projects) {
            const ProjectIdentity identity = read_project_identity(site_folder, config_value_text(element, "config"));
            if (!identity.config_path.empty()) registered.push_back(identity.config_path);
            // A member is filed under its parent's slug and a parentless project under its own. A
            // project "suite" and two others with the parent "suite" therefore share the key
            // "suite" and become one card.
            const std::string key = identity.parent_slug.empty() ? identity.slug : identity.parent_slug;
            auto [family, added] = families.try_emplace(key);
            if (added) {
                order.push_back(key);
                family->second.lead = identity;
            }
            // A member registered before its parent leads the family only until the parent turns
            // up. The card keeps the position of whichever came first.
            if (identity.parent_slug.empty()) family->second.lead = identity;
            family->second.members.push_back(identity);
        }
    }

    Lumora::ListEntries cards;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const Family& family = families.at(order[n]);
        Lumora::ListEntry card;
        card.id = "proj-" + std::to_string(n);
        card.fields["title"] = family.lead.name;
        if (!family.lead.tagline.empty()) card.fields["tagline"] = family.lead.tagline;
        const std::string logo = resolve_site_asset(site_folder, family.lead.logo);
        if (!logo.empty()) card.fields["logo"] = logo;
        if (family.members.size() > 1) card.fields["members"] = std::to_string(family.members.size()) + " projects";

        ProjectCardTarget target{family.lead.config_path, family.lead.name, {}};
        for (const ProjectIdentity& identity : family.members) {
            ConfigMember member;
            member.config_path = identity.config_path;
            // A parentless project is an overview only when it has company; alone it is an
            // ordinary project and keeps its own label.
            member.overview = identity.parent_slug.empty() && family.members.size() > 1;
            member.label = member.overview ? "Overview" : !identity.family_label.empty() ? identity.family_label : identity.name;
            member.logo_file = resolve_site_asset(site_folder, identity.logo);
            member.tagline = identity.tagline;
            target.members.push_back(std::move(member));
        }
        // Stored before the card is moved into the list, because the move would take the id with
        // it.
        state_of(c).cards[card.id] = std::move(target);
        cards.push_back(std::move(card));
    }
    // Has to be asked before the list is moved away on the next line; the same holds for the
    // orphan rows below.
    c.app.set_visible(PROJECTS_PANEL_PATH + "/Empty State", cards.empty());
    c.app.set_list("projectCards", std::move(cards));

    Lumora::ListEntries rows;
    for (const fs::path& candidate : project_folders(site_folder)) {
        // The comparison is of plain text, so the candidate is normalised first:
        // "/site/./projects/a" would not match "/site/projects/a".
        if (std::find(registered.begin(), registered.end(), candidate.lexically_normal().string()) != registered.end())
            continue;
        const std::string folder = candidate.parent_path().filename().string();
        // Written relative to the site folder; this is the text that registering the row passes
        // on.
        const std::string reference = "./projects/" + folder + "/.quillmark-project";
        Lumora::ListEntry row;
        row.id = "orphan-" + std::to_string(rows.size());
        row.fields["dir"] = folder;
        row.fields["config"] = reference;
        state_of(c).orphans[row.id] = reference;
        rows.push_back(std::move(row));
    }
    c.app.set_visible(PROJECTS_PANEL_PATH + "/Orphans Label", !rows.empty());
    c.app.set_visible(PROJECTS_PANEL_PATH + "/Orphan Rows", !rows.empty());
    c.app.set_list("orphanRows", std::move(rows));
}

void on_project_card_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    auto found = state_of(*c).cards.find(id);
    if (found == state_of(*c).cards.end()) return;
    // A copy, since a reload of the cards clears the map that the found entry lives in.
    const ProjectCardTarget target = found->second;
    if (action == "activate") {
        open_project_card(c, target.config, target.title, target.members);
        return;
    }
    if (action != "remove" || c->edits.path.empty()) return;
    const std::size_t n = target.members.size();
    const std::string entries = n == 1 ? "Its project entry leaves" : "Its " + std::to_string(n) + " project entries leave";
    std::vector<std::string> paths;
    // The paths are collected now and captured by value, because the answer to the dialog comes
    // after this method has returned.
    for (const ConfigMember& member : target.members) paths.push_back(member.config_path);
    std::weak_ptr<Configurator> weak = c;
    show_confirm(c->confirm, "Remove Project",
                 "Remove '" + target.title + "' from this site? " + entries + " the site's registry; the files stay on disk.",
                 "Remove", [weak, paths] {
                     auto self = weak.lock();
                     if (!self) return;
                     // Saved first, so the entries are taken out of a file that already holds the
                     // field edits.
                     save_pending_edits(*self);
                     if (unregister_project(self->edits.path, paths) && self->site_frame->reload) self->site_frame->reload();
                 });
}

void on_orphan_row_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    if (action != "activate" || c->edits.path.empty()) return;
    auto found = state_of(*c).orphans.find(id);
    if (found == state_of(*c).orphans.end()) return;
    // Copied out of the map, which the reload at the end may clear.
    const std::string reference = found->second;
    save_pending_edits(*c);
    if (register_project_config(c->edits.path, reference) && c->site_frame->reload) c->site_frame->reload();
}

}  // namespace

void load_site_cards(Configurator& c, const ordered_json& site, const std::string& site_folder) {
    // Ids are numbered afresh on each load. After a load of five cards and then one of three,
    // "proj-3" and "proj-4" would otherwise still find their old targets.
    state_of(c).cards.clear();
    state_of(c).orphans.clear();
    load_project_cards(c, site, site_folder);
    load_social_cards(c, site, site_folder);
}

// The pointer leads into the map and is valid only until the next load_site_cards.
const ProjectCardTarget* project_card_target(Configurator& c, const std::string& id) {
    auto found = state_of(c).cards.find(id);
    return found == state_of(c).cards.end() ? nullptr : &found->second;
}

void install_project_card_intents(const std::shared_ptr<Configurator>& c) {
    c->app.on_intent("projectCards", [c](const std::string&, const std::string& id, const std::string& action) {
        on_project_card_intent(c, id, action);
    });
    c->app.on_intent("orphanRows", [c](const std::string&, const std::string& id, const std::string& action) {
        on_orphan_row_intent(c, id, action);
    });
}

}  // namespace Quillmark
