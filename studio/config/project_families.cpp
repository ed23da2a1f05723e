/*
 * Creates projects inside a site and turns an existing project into a family, keeping the folders
 * on disk and the site's "projects" list in step. Both operations run their checks first, then
 * change the project folders, and write the site configuration last, so an entry is registered
 * only once its files exist. A family is tied together by slugs alone: members carry a
 * "parent_slug" equal to the slug of the top-level entry. Promotion moves a whole folder, so each
 * later failure goes through rollback_new_project, with flags telling how far the work had come.
 */
#include "studio/config/project_families.h"

#include "common/files.h"
#include "common/json_io.h"
#include "common/paths.h"
#include "studio/config/config_edit.h"
#include "studio/config/file_texts.h"
#include "studio/config/site_projects.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Shared by creation, promotion and rollback, which must agree on the name: rollback deletes and
// restores files by it.
const char* const PROJECT_FILE = ".quillmark-project";

// A root that parses but isn't an object also fails, so callers can look up keys directly.
bool read_object(const fs::path& path, ordered_json& out) {
    return read_json_file(path, out) == ReadStatus::Ok && out.is_object();
}

// The project configuration with its bytes, which a rollback puts back exactly; `problem` says why not.
bool read_object_keeping_bytes(const fs::path& path, ordered_json& out, std::string& bytes, std::string& problem) {
    // Set up front as the message for every failure below; only a too deeply nested file replaces
    // it with the parser's own reason.
    problem = "Cannot read project config: " + path.string();
    std::optional<std::string> text = read_file_bytes(path);
    if (!text) return false;
    std::string reason;
    const ReadStatus status = parse_json_text(*text, path.string(), out, &reason);
    if (status == ReadStatus::TooDeep) problem = reason;
    if (status != ReadStatus::Ok) return false;
    bytes = std::move(*text);
    return out.is_object();
}

// A top-level project and its members share one key: slug "api" gives "api", and so does a member
// "core" whose parent is "api".
std::string family_key(const SiteProjectEntry& entry) {
    return entry.parent_slug.empty() ? entry.slug : entry.parent_slug;
}

// As canonical as the file system allows: the existing part resolved, the rest appended.
fs::path canonical_or_normal(const fs::path& path) {
    // Resolving links lets two spellings of one place compare equal. If that fails, the lexical
    // form still allows a comparison.
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

// Looks at the path itself without following a link, so a link whose target is gone still counts
// as existing and its name as occupied.
bool exists_at(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

ordered_json new_project_config(const NewProjectRequest& request) {
    ordered_json config = ordered_json::object();
    config["format"] = 1;
    config["slug"] = request.slug;
    if (!request.parent_slug.empty()) config["parent_slug"] = request.parent_slug;
    config["name"] = request.name;
    if (!request.tagline.empty()) config["tagline"] = request.tagline;
    // A family label has a meaning only for a member, so one given for a top-level project is
    // dropped.
    if (!request.parent_slug.empty() && !request.family_label.empty()) config["family_label"] = request.family_label;
    return config;
}

// The overview takes only the name, tagline and logo from the former configuration; the rest goes
// with the member. Without a name the slug stands in, so "api" is then both slug and name.
ordered_json family_overview_config(const ordered_json& former, const std::string& old_slug) {
    ordered_json overview = ordered_json::object();
    overview["format"] = 1;
    overview["slug"] = old_slug;
    std::string name = string_member(former, "name");
    overview["name"] = name.empty() ? old_slug : name;
    for (const char* key : {"tagline", "logo"})
        if (std::string text = string_member(former, key); !text.empty()) overview[key] = text;
    return overview;
}

ordered_json family_member_config(const ordered_json& former, const std::string& new_slug, const std::string& old_slug,
                                  const std::string& family_label) {
    ordered_json member = ordered_json::object();
    member["format"] = 1;
    member["slug"] = new_slug;
    member["parent_slug"] = old_slug;
    // The skipped keys are set by this function; copying them would overwrite the new slug and
    // parent with the former values. A former "family_label" is dropped even when no new label is
    // given. Other keys keep their order.
    for (const auto& [key, value] : former.items())
        if (key != "format" && key != "slug" && key != "parent_slug" && key != "family_label") member[key] = value;
    if (!family_label.empty()) member["family_label"] = family_label;
    return member;
}

// Puts the project back into its own folder; each step ignores its own failure.
void rollback_new_project(const fs::path& project_folder, const fs::path& member_folder,
                          const std::string& former_bytes, bool remove_overview, bool restore_former) {
    // `remove_overview` is passed once the overview has been created, `restore_former` once the
    // member's configuration has been rewritten. The overview and its folder must go first,
    // because the move back needs the old path free.
    std::error_code ec;
    if (remove_overview) fs::remove(project_folder / PROJECT_FILE, ec);
    fs::remove(project_folder, ec);  // only when empty
    // Restored before the move back, so the former configuration returns even if the move fails.
    if (restore_former) replace_file_through_link(member_folder / PROJECT_FILE, former_bytes);
    fs::rename(member_folder, project_folder, ec);
}

// The member's "config" text: relative to the site folder when it can be, "./" kept from the old text.
std::string member_config_text(const fs::path& member_config, const fs::path& site_folder,
                               const std::string& old_text) {
    std::error_code ec;
    fs::path member = fs::weakly_canonical(member_config, ec);
    if (ec) return member_config.string();
    fs::path site = fs::weakly_canonical(site_folder, ec);
    if (ec) return member_config.string();
    // For site /s, old text "./projects/api/.quillmark-project" and the member in
    // /s/projects/api-core, this gives "./projects/api-core/.quillmark-project". An empty result
    // means no relative path exists, for example across drives, and the full path is used.
    fs::path relative = member.lexically_relative(site);
    if (relative.empty()) return member_config.string();
    return (old_text.rfind("./", 0) == 0 ? "./" : "") + relative.string();
}

}  // namespace

bool add_project_to_site(const std::string& site_config_path, const NewProjectRequest& request,
                         std::string* new_config_path, std::string* error) {
    if (request.name.empty()) return edit_failed(error, "The project needs a name.");
    if (!is_valid_slug(request.slug))
        return edit_failed(error,
                           "Slug must be lowercase letters and digits in dash-separated runs (like \"profile-api\").");
    ordered_json site;
    if (!read_object(site_config_path, site)) return edit_failed(error, "Cannot read site config: " + site_config_path);
    // A missing or null list becomes an empty array, but a value of another type is refused below
    // rather than replaced.
    if (!site.contains("projects") || site["projects"].is_null()) site["projects"] = ordered_json::array();
    ordered_json& projects = site["projects"];
    if (!projects.is_array()) return edit_failed(error, "'projects' is not an array in the site config.");

    const fs::path site_folder = fs::path(site_config_path).parent_path();
    const std::vector<SiteProjectEntry> entries = read_site_projects(site, site_folder);
    // A top-level project is appended at the end; the family branch below picks a position inside
    // the list instead.
    std::size_t insert_at = projects.size();
    if (!request.parent_slug.empty()) {
        bool family_found = false;
        std::size_t last = 0;
        for (const SiteProjectEntry& entry : entries) {
            if (family_key(entry) != request.parent_slug) continue;
            if (entry.slug == request.slug)
                return edit_failed(error, "The family already has a project with slug '" + request.slug + "'.");
            // Entries come in list order, so this ends as the family's last position. With "api"
            // at 1, its member at 2 and "docs" at 3, a new member goes in at 3 and "docs" moves to
            // 4.
            last = entry.index;
            // Members alone aren't enough: the family needs a top-level entry that declares the
            // slug itself.
            if (entry.parent_slug.empty()) family_found = true;
        }
        if (!family_found)
            return edit_failed(error, "No project with slug '" + request.parent_slug + "' to add a member to.");
        insert_at = last + 1;
    } else {
        // Comparing the family key also refuses a slug that existing members name as their parent,
        // even if no top-level entry has it; otherwise the new project would silently adopt them.
        for (const SiteProjectEntry& entry : entries)
            if (family_key(entry) == request.slug)
                return edit_failed(error, "A project with slug '" + request.slug + "' already exists in this site.");
    }

    // The parent is put in front unless it is there already: under "api", both "core" and
    // "api-core" get the folder "api-core".
    std::string folder_name = request.slug;
    if (!request.parent_slug.empty() && request.slug.rfind(request.parent_slug + "-", 0) != 0)
        folder_name = request.parent_slug + "-" + request.slug;
    const fs::path project_folder = site_folder / "projects" / folder_name;
    const fs::path config_path = project_folder / PROJECT_FILE;
    if (exists_at(config_path)) return edit_failed(error, config_path.string() + " already exists.");
    std::error_code ec;
    // A folder that already exists is no error here; only an existing configuration file stops the
    // creation, through the check above.
    fs::create_directories(project_folder, ec);
    if (ec) return edit_failed(error, "Could not create " + project_folder.string() + ": " + ec.message());
    if (!create_file_through_link(config_path, config_file_text(new_project_config(request))))
        return edit_failed(error, "Could not write " + config_path.string());

    projects.insert(projects.begin() + static_cast<std::ptrdiff_t>(insert_at),
                    ordered_json{{"config", "./projects/" + folder_name + "/" + PROJECT_FILE}});
    if (!write_json_file(site_config_path, site)) {
        // Takes the new configuration back, which would otherwise make a second attempt fail on
        // the check for an existing file.
        fs::remove(config_path, ec);
        return edit_failed(error, "Could not write " + site_config_path);
    }
    if (new_config_path) *new_config_path = config_path.string();
    return true;
}

bool promote_to_family(const std::string& site_config_path, const std::string& project_config_path,
                       const std::string& new_slug, const std::string& family_label, std::string* overview_path,
                       std::string* member_path, std::string* error) {
    if (!is_valid_slug(new_slug))
        return edit_failed(error, "Slug must be lowercase letters and digits in dash-separated runs (like \"core\").");
    ordered_json site;
    if (!read_object(site_config_path, site)) return edit_failed(error, "Cannot read site config: " + site_config_path);
    ordered_json* projects = existing_array(site, "projects");
    if (!projects) return edit_failed(error, "'projects' is not an array in the site config.");

    const fs::path site_folder = fs::path(site_config_path).parent_path();
    // Compared in canonical form, so a path reached through a link still finds its entry. The loop
    // stops at the first match.
    const fs::path project_identity = canonical_or_normal(project_config_path);
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < projects->size() && !index; ++i) {
        fs::path entry = resolve_entry_config((*projects)[i], site_folder);
        if (!entry.empty() && canonical_or_normal(entry) == project_identity) index = i;
    }
    if (!index) return edit_failed(error, "This project isn't registered in the site's config.");

    ordered_json former;
    std::string former_bytes;
    std::string problem;
    // Read before anything moves: the parsed form feeds both new configurations, and the bytes let
    // a rollback restore the file without reformatting it.
    if (!read_object_keeping_bytes(project_config_path, former, former_bytes, problem))
        return edit_failed(error, problem);
    const std::string old_slug = string_member(former, "slug");
    if (old_slug.empty()) return edit_failed(error, "The project's config has no slug.");
    if (!string_member(former, "parent_slug").empty())
        return edit_failed(error, "This project is already a family member.");
    if (new_slug == old_slug)
        return edit_failed(error, "Choose a different slug \u2014 '" + new_slug + "' stays with the family.");
    for (const SiteProjectEntry& entry : read_site_projects(site, site_folder))
        if (entry.parent_slug == old_slug) return edit_failed(error, "'" + old_slug + "' is already a project family.");

    std::error_code ec;
    // Made absolute first, because a bare ".quillmark-project" would have an empty parent path.
    const fs::path project_folder = fs::absolute(project_config_path, ec).lexically_normal().parent_path();
    if (ec) return edit_failed(error, "Cannot read project config: " + project_config_path);
    // Moving a folder that holds the site configuration would take the whole site along with it.
    if (lies_within(canonical_or_normal(project_folder), canonical_or_normal(site_folder.empty() ? "." : site_folder)))
        return edit_failed(error, "The project's folder " + project_folder.string() +
                                      " holds the site configuration; move the project into a folder of its own "
                                      "before making it a family.");
    // Named from the slugs, not from the present folder: a project "api" in /s/projects/old
    // promoted with "core" moves to /s/projects/api-core.
    const fs::path member_folder = project_folder.parent_path() / (old_slug + "-" + new_slug);
    if (exists_at(member_folder)) return edit_failed(error, member_folder.string() + " already exists.");

    // Moves the folder with everything in it, which frees the old path for the overview. Failures
    // up to here need no undoing; later ones do.
    fs::rename(project_folder, member_folder, ec);
    if (ec) return edit_failed(error, "Could not move " + project_folder.string() + ": " + ec.message());

    const fs::path overview = project_folder / PROJECT_FILE;
    fs::create_directories(project_folder, ec);
    if (ec || !create_file_through_link(overview, config_file_text(family_overview_config(former, old_slug)))) {
        rollback_new_project(project_folder, member_folder, former_bytes, false, false);
        return edit_failed(error, "Could not write " + overview.string());
    }
    const fs::path member = member_folder / PROJECT_FILE;
    // Replaces the former configuration that travelled with the folder, so from here on a rollback
    // has to put its bytes back.
    if (!write_json_file(member.string(), family_member_config(former, new_slug, old_slug, family_label))) {
        rollback_new_project(project_folder, member_folder, former_bytes, true, false);
        return edit_failed(error, "Could not write " + member.string());
    }

    ordered_json& entry = (*projects)[*index];
    // Copied, since the next line overwrites the text that the overview's entry still needs.
    const std::string old_text = string_member(entry, "config");
    entry["config"] = member_config_text(member, site_folder, old_text);
    // The existing entry keeps its other keys and now names the member; the overview is inserted
    // in front of it, so an entry at 1 becomes overview 1 and member 2. `entry` must not be used
    // afterwards, as the insertion shifts the elements.
    projects->insert(projects->begin() + static_cast<std::ptrdiff_t>(*index), ordered_json{{"config", old_text}});
    if (!write_json_file(site_config_path, site)) {
        rollback_new_project(project_folder, member_folder, former_bytes, true, true);
        return edit_failed(error, "Could not write " + site_config_path);
    }
    if (overview_path) *overview_path = overview.string();
    if (member_path) *member_path = member.string();
    return true;
}

}  // namespace Quillmark
