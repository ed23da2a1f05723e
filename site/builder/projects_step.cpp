// The projects step: every listed project's versions, downloads, fragments, pages, docs and own files.
#include "common/files.h"
#include "common/paths.h"
#include "common/task_pool.h"
#include "common/text_escapes.h"
#include "common/version_catalogue.h"
#include "site/builder/api_groups.h"
#include "site/builder/asset_copy.h"
#include "site/builder/builder_files.h"
#include "site/builder/page_pipeline.h"
#include "site/builder/page_writer.h"
#include "site/builder/project_docs.h"
#include "site/builder/project_entries.h"
#include "site/builder/site_builder.h"
#include "site/builder/source_paths.h"

#include <algorithm>
#include <exception>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

bool only_blanks(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Both lists are read by the same index, so statuses must hold one element for each published
// version, in the same order.
json versions_json(const std::vector<BuiltVersion>& published, const std::vector<PublishedStatus>& statuses) {
    json versions = json::array();
    for (std::size_t i = 0; i < published.size(); ++i)
        versions.push_back({{"label", published[i].label},
                            {"tag", published[i].tag},
                            {"release_date", published[i].release_date},
                            {"status", version_status_name(static_cast<int>(statuses[i]))}});
    return versions;
}

bool string_key(const json& entry, const char* key) { return entry.contains(key) && entry[key].is_string(); }

// A version folder that is a link would publish whatever it points at; `build` never writes through one.
std::vector<BuiltVersion> without_linked_folders(std::vector<BuiltVersion> built, const fs::path& config_folder,
                                                 const PrefixedLog& log) {
    auto linked = [&](const BuiltVersion& version) {
        const fs::path folder = config_folder / "versions" / version.label;
        std::error_code error;
        // symlink_status looks at the link itself, where status would follow it and never report
        // one. A folder whose status cannot be read is not taken for a link and stays in the list.
        if (!fs::is_symlink(fs::symlink_status(folder, error))) return false;
        log.error("Version folder " + folder.string() + " is a symbolic link; nothing is written through it");
        return true;
    };
    built.erase(std::remove_if(built.begin(), built.end(), linked), built.end());
    return built;
}

}  // namespace

// The path is checked twice: first as text, then by its real place once links are followed. A
// refusal is logged here, so callers just skip the item when they get nothing.
std::optional<fs::path> SiteBuilder::output_subpath(const std::string& relative, const std::string& below) {
    // Both parts are checked on their own: a rooted text must not turn into a relative one by the join.
    const auto inner = page_path_below_output(relative);
    // An empty `below` means the output folder itself; it must not go through the check as if it
    // were a path.
    const auto outer = below.empty() ? std::optional<fs::path>(fs::path()) : page_path_below_output(below);
    if (!inner || !outer) {
        log.error("Refusing path outside the output folder: " + json_quote(relative));
        return std::nullopt;
    }
    const fs::path path = (fs::path(output_path) / *outer / *inner).lexically_normal();
    const auto real_output = real_folder(output_path);
    if (!real_output || !confine_real_path(output_path, *real_output, path)) {
        log.error("Refusing path outside the output folder: " + json_quote(relative) + " leads out through a link");
        return std::nullopt;
    }
    return path;
}

void SiteBuilder::render_projects() {
    if (!config.is_object() || !config.contains("projects") || !config["projects"].is_array()) return;
    render_project_entries(config["projects"]);
}

void SiteBuilder::render_project_entries(const json& projects) {
    // The published versions' files are written on the pipeline's threads while the projects go on; the
    // step's own lines take their place among theirs. Every file is written and every line logged before
    // the step ends.
    PagePipeline pages(run_log, hardware_threads());
    // Declared after `pages`, this is destroyed before it, also when an exception passes through.
    // The builder's pipeline pointer and log therefore stop referring to the pipeline before it
    // goes away.
    struct Staging {
        SiteBuilder& builder;
        ~Staging() {
            builder.pipeline = nullptr;
            builder.log = PrefixedLog(builder.run_log, LOG_PREFIX);
        }
    } staging{*this};
    pipeline = &pages;
    log = PrefixedLog(pages.run_lines(), LOG_PREFIX);
    // Read while the first project's pages are rendered; the first batch to ask waits for it.
    pages.post([this] { batch_records.load(); });

    int count = 0;
    // The entries are read, never changed: each project works on its own copy.
    for (const json& entry : projects) {
        try {
            // Only a true result is counted, so skipped entries and those that threw are missing
            // from the total below.
            if (render_project(entry)) ++count;
        } catch (const std::exception& e) {
            // A file-system failure or a key of the wrong type costs this project only.
            log.error("Project '" + (entry.is_object() ? string_member(entry, "slug") : "") + "': " + e.what());
        }
    }
    log.info("Projects: " + std::to_string(count) + " rendered");
}

// The steps share one working copy, `project`, which gains versions, downloads, README text,
// fragments and tabs before the pages are written from it. False means the project was not built;
// a single missing file or fragment is logged and does not change the result.
bool SiteBuilder::render_project(const json& entry) {
    if (!entry.is_object() || !entry.contains("__config_dir")) return false;
    const std::string slug = string_member(entry, "slug");
    if (slug.empty()) {
        log.error("Project missing 'slug'");
        return false;
    }
    const std::string url_path = entry.contains("url_path") ? entry["url_path"].get<std::string>() : slug;
    // Only the test matters here: a project whose path is refused stops before anything of it is
    // written.
    if (!output_subpath(url_path)) return false;
    const fs::path config_folder = entry["__config_dir"].get<std::string>();

    json project = entry;
    for (const char* key : {"versions", "latest_version", "default_version"}) {
        if (!project.contains(key)) continue;
        log.detail("Project '" + slug + "': \"" + key + "\" is ignored: published versions derive from built output.");
        project.erase(key);
    }

    // Linked folders are dropped before exclusions and statuses are worked out, so such a version
    // can neither be the latest nor appear on a page.
    const std::vector<BuiltVersion> built =
        without_linked_folders(scan_built_versions(config_folder), config_folder, log);
    const auto published = published_versions(built, read_versions_excluded(project));
    project["versions"] = versions_json(published, version_statuses(published, read_versions_supported(project)));
    const LatestVersion latest = latest_published_version(published);
    project["latest_label"] = latest.label;
    project["latest_tag"] = latest.tag;
    project["latest_date"] = latest.release_date;

    collect_downloads(project);

    // The fragments below are rendered with this copy. They see the versions, latest release,
    // downloads and README text, but not each other's HTML, which is stored in `project` alone.
    json data = template_data();
    data["project"] = project;
    data["project"].erase("__config_dir");

    std::string readme;
    if (!latest.label.empty()) {
        const fs::path folder = config_folder / "versions" / latest.label;
        // When the real place of the folder cannot be found, the empty path makes version_file
        // resolve the folder itself.
        if (const auto file = version_file(folder, real_folder(folder).value_or(fs::path()), "README.md", &log))
            readme = read_text_file(*file);
    }
    // A README holding nothing but blanks counts as none.
    if (only_blanks(readme)) readme.clear();
    project["readme_md"] = readme;
    data["project"]["readme_md"] = readme;

    // A body named by the entry comes first, and if it is not found there is no fall back to the
    // default. Without one, an ordinary project uses the shared body.html and a family index has
    // no body.
    std::optional<fs::path> body;
    if (string_key(entry, "body")) {
        body = existing_source(config_folder, entry["body"].get<std::string>(), "project fragment",
                               "Project fragment not found: ", log);
    } else if (!bool_member(entry, "is_family_index")) {
        body = content_dir() / "__project__" / "body.html";
    }
    if (body && entry_exists(*body)) project["body_html"] = render_fragment(*body, data);

    const std::pair<const char*, const char*> fragments[] = {{"extra_head", "extra_head_html"},
                                                             {"sidebar_top", "sidebar_top_html"},
                                                             {"sidebar_bottom", "sidebar_bottom_html"}};
    for (const auto& [key, html_key] : fragments) {
        if (!string_key(entry, key)) continue;
        const auto path = existing_source(config_folder, entry[key].get<std::string>(), "project fragment",
                                          "Project fragment not found: ", log);
        if (path) project[html_key] = render_fragment(*path, data);
    }

    write_update_manifest(project, url_path);

    // A family index gets this one page: no tabs are built, and no docs or versions page is
    // written for it even if it has published versions.
    if (bool_member(entry, "is_family_index")) {
        write_project_page(project, url_path, "family.html", "index.html");
    } else {
        const bool has_versions = !project["versions"].empty();
        json tabs = json::array();
        // A configured "docs" tab is dropped in either case. The built-in one takes its place when
        // versions exist, and without versions there is no docs page to link to.
        if (project.contains("tabs") && project["tabs"].is_array())
            for (const json& tab : project["tabs"])
                if (!(tab.is_object() && tab.contains("slug") && tab["slug"] == "docs")) tabs.push_back(tab);
        if (has_versions) tabs.insert(tabs.begin(), docs_tab(url_path));
        const bool switcher = shows_version_switcher(project);
        // Position 1 relies on the docs tab having been put first: configured tabs [a, b] end up
        // as docs, versions, a, b.
        if (switcher) tabs.insert(tabs.begin() + 1, versions_tab(url_path));
        project["tabs"] = std::move(tabs);

        // The tabs must be in place by now, since all the pages below are rendered from `project`.
        write_project_page(project, url_path, "index.html");
        if (has_versions) render_project_docs(project, url_path);
        if (switcher) write_project_page(project, url_path, "versions.html");
    }

    if (entry.contains("static_files") && entry["static_files"].is_array()) {
        for (const json& element : entry["static_files"]) {
            if (!element.is_string()) continue;
            const std::string name = element.get<std::string>();
            const fs::path source = config_folder / name;
            // The name serves twice: "img/a.png" is read from below the configuration's folder and
            // written below the project's page path under the same name.
            const auto target = output_subpath(name, url_path);
            if (!target) continue;
            if (!entry_exists(source)) {
                log.error("Static file not found: " + source.string());
                continue;
            }
            settle(*target);
            std::error_code error;
            fs::create_directories(target->parent_path(), error);
            // One error code covers both steps, so a failure to make the folder skips the copy and
            // is reported by the same message.
            if (!error) replace_with_copy(source, *target, error);
            if (error)
                log.error("Could not copy " + source.string() + " to " + target->string() + ": " + error.message());
        }
    }

    if (entry.contains("static_dirs") && entry["static_dirs"].is_array()) {
        for (const json& element : entry["static_dirs"]) {
            if (!element.is_object()) continue;
            // Types are checked before the values are read: get on a "dest" that is not a text
            // would throw, and the catch in render_project_entries would then end the whole
            // project.
            if (const auto refusal = static_dir_type_refusal(element)) {
                log.error("Project '" + slug + "': " + *refusal);
                continue;
            }
            const std::string src = string_member(element, "src");
            if (src.empty()) continue;
            // Without "dest" the folder keeps its name: {"src": "img"} is copied to "img" below
            // the project's page path.
            const std::string dest = element.contains("dest") ? element["dest"].get<std::string>() : src;
            const auto target = output_subpath(dest, url_path);
            if (!target) continue;
            const fs::path source = config_folder / src;
            settle(*target);
            // A negative result is reported as a missing source folder, and the loop goes on with
            // the next one.
            if (copy_tree(source, *target, nullptr, inside_output()) < 0)
                log.error("Project static_dir not found: " + source.string());
        }
    }
    return true;
}

}  // namespace Quillmark
