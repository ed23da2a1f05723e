// A project's published docs: what each version folder offers the pages (licence, topics, API lists), the
// docs index, each version's pages rendered into the site, and docs/latest.
#include "site/builder/project_docs.h"

#include "common/files.h"
#include "common/paths.h"
#include "markdown/markdown.h"
#include "site/builder/api_groups.h"
#include "site/builder/builder_files.h"
#include "site/builder/downloads.h"
#include "site/builder/page_pipeline.h"
#include "site/builder/page_writer.h"
#include "site/builder/site_builder.h"
#include "site/pages/site_page_renderer.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Any JSON value of the file; null when it is missing or does not parse.
json read_json_or_null(const fs::path& path) {
    json value;
    if (read_json_file(path, value) != ReadStatus::Ok) return nullptr;
    return value;
}

json type_item(const json& entry) {
    return {{"name", string_member(entry, "name")},
            {"href", string_member(entry, "href")},
            {"kind", string_member(entry, "kind") == "struct" ? "struct" : "class"}};
}

json read_version_json(const fs::path& folder, const fs::path& real, const char* name, const PrefixedLog* log) {
    const auto file = version_file(folder, real, name, log);
    return file ? read_json_or_null(*file) : json(nullptr);
}

bool any_version_has(const json& versions, const char* key) {
    for (const json& version : versions)
        if (version.is_object() && bool_member(version, key)) return true;
    return false;
}

}  // namespace

json markdown_toc_json(const std::string& page_href, const std::string& markdown) {
    json sections = json::array();
    for (const TocEntry& entry : markdown_to_html_with_toc(markdown))
        sections.push_back({{"label", entry.label}, {"href", page_href + "#" + entry.id}});
    return sections;
}

std::optional<fs::path> version_file(const fs::path& folder, const fs::path& relative, const PrefixedLog* log) {
    return version_file(folder, fs::path(), relative, log);
}

std::optional<fs::path> version_file(const fs::path& folder, const fs::path& real_folder, const fs::path& relative,
                                     const PrefixedLog* log) {
    const fs::path file = folder / relative;
    if (real_folder.empty() ? confine_real_path(folder, file) : confine_real_path(folder, real_folder, file))
        return file;
    if (log)
        log->error("Skipping " + file.string() +
                   (confine_to_root(folder, file) ? ": a symbolic link that leads out of " : ": it lies outside ") +
                   folder.string());
    return std::nullopt;
}

void add_version_docs(json& version, const fs::path& folder, const PrefixedLog* log, fs::path real) {
    // Resolved once for every file the folder offers (when it cannot be, each file tries on its own).
    std::error_code error;
    if (real.empty()) real = fs::weakly_canonical(folder, error);
    if (error) real.clear();
    std::optional<std::string> license;
    if (entry_exists(folder / "LICENSE.md"))
        if (const auto file = version_file(folder, real, "LICENSE.md", log)) license = read_text_file(*file);
    if (license) version["license_md"] = *license;

    json topics = read_version_json(folder, real, "topics.json", log);
    if (!topics.is_array()) topics = json::array();
    for (json& topic : topics) {
        if (!topic.is_object()) continue;
        const std::string href = string_member(topic, "href");
        if (href.empty()) continue;
        const auto markdown = version_file(folder, real, fs::path(href).replace_extension(".md"), log);
        std::error_code error;
        if (markdown && fs::is_regular_file(*markdown, error))
            topic["sections"] = markdown_toc_json(href, read_text_file(*markdown));
    }
    if (license)
        topics.push_back({{"label", "License"},
                          {"href", "license.html"},
                          {"sections", markdown_toc_json("license.html", *license)}});
    version["has_topics"] = !topics.empty();
    version["topics"] = std::move(topics);

    json headers = json::array();
    json types = json::array();
    std::vector<std::vector<std::string>> group_paths;
    std::map<std::string, std::size_t> index;
    const json api = read_version_json(folder, real, "api.json", log);
    if (api.is_array()) {
        for (const json& entry : api) {
            if (!entry.is_object() || string_member(entry, "kind") != "header") continue;
            const std::string href = string_member(entry, "href");
            index.emplace(href, headers.size());
            headers.push_back({{"name", string_member(entry, "name")}, {"href", href}, {"types", json::array()}});
            group_paths.push_back(read_group_path(entry));
        }
        for (const json& entry : api) {
            if (!entry.is_object() || entry.contains("parent") || string_member(entry, "kind") == "header") continue;
            const auto header = index.find(string_member(entry, "header"));
            if (header != index.end())
                headers[header->second]["types"].push_back(type_item(entry));
            else
                types.push_back(type_item(entry));
        }
    } else {
        const json classes = read_version_json(folder, real, "classes.json", log);
        if (classes.is_object())
            for (const auto& [name, href] : classes.items())
                types.push_back(
                    {{"name", name}, {"href", href.is_string() ? href.get<std::string>() : ""}, {"kind", "class"}});
    }

    json groups = json::array();
    json ungrouped = json::array();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (group_paths[i].empty())
            ungrouped.push_back(headers[i]);
        else
            build_api_group_tree(groups, group_paths[i], 0, headers[i]);
    }
    version["has_api"] = !headers.empty() || !types.empty();
    version["api_groups"] = std::move(groups);
    version["api_headers"] = std::move(ungrouped);
    version["api_types"] = std::move(types);
}

void SiteBuilder::render_project_docs(const json& entry, const std::string& url_path) {
    json project = entry;
    const fs::path config_folder = string_member(project, "__config_dir");
    if (project.contains("versions") && project["versions"].is_array()) {
        // The version folders are read at once, on the pipeline's threads and this one; their lines are
        // logged in the versions' order.
        std::vector<std::function<void()>> reads;
        std::vector<LogLines> lines(project["versions"].size());
        std::size_t index = 0;
        for (json& version : project["versions"]) {
            const std::string label = version.is_object() ? string_member(version, "label") : "";
            LogLines& said = lines[index++];
            if (label.empty()) continue;
            const fs::path folder = config_folder / "versions" / label;
            reads.push_back([&version, &said, folder, real = real_folder(folder).value_or(fs::path())] {
                Logger recorder;
                recorder.set_sink(
                    [&said](const std::string& text, Logger::Level level) { said.emplace_back(text, level); });
                const PrefixedLog to(recorder, LOG_PREFIX);
                add_version_docs(version, folder, &to, real);
            });
        }
        if (pipeline)
            pipeline->run_all(reads);
        else
            for (const auto& read : reads) read();
        for (const LogLines& said : lines)
            for (const auto& [text, level] : said) log.logger().log(text, level);
        project["has_topics"] = any_version_has(project["versions"], "has_topics");
        project["has_api"] = any_version_has(project["versions"], "has_api");
    }

    write_project_page(project, url_path, "docs/index.html");

    if (project.contains("versions") && project["versions"].is_array())
        for (const json& version : project["versions"])
            publish_version_docs(project, version, url_path,
                                 version.is_object() ? string_member(version, "label") : "");

    const std::string latest = string_member(project, "latest_label");
    // Only a folder this build published: a refused one (no sentinel) is not the newest docs.
    std::error_code error;
    const fs::path newest = fs::path(output_path) / url_path / "docs" / latest;
    if (!latest.empty() && fs::is_directory(newest, error) && entry_exists(newest / GENERATED_SENTINEL))
        link_latest_docs(url_path, latest);
}

void SiteBuilder::publish_version_docs(const json& project, const json& version, const std::string& url_path,
                                       const std::string& label) {
    const std::string where = url_path + "/docs/" + label;
    const auto target = output_subpath(label, url_path + "/docs");
    if (!target) return;
    settle(*target);
    const fs::path sentinel = *target / GENERATED_SENTINEL;
    if (entry_exists(*target) && !entry_exists(sentinel)) {
        log.error("Refusing to write " + where + " \xe2\x80\x94 directory exists without " + GENERATED_SENTINEL +
                  " sentinel");
        return;
    }
    std::error_code error;
    if (!make_generated_folder(*target, error)) {
        log.error("Could not create " + target->string() + (error ? ": " + error.message() : ""));
        return;
    }
    const std::string config_folder = string_member(project, "__config_dir");
    const fs::path source = config_folder.empty() ? fs::path() : fs::path(config_folder) / "versions" / label;
    // A version without an API index of its own gets the placeholder on every run, as into a fresh folder:
    // one left by an earlier run is written again (so it stays listed), and so is an index that is gone
    // from the source.
    const bool own_index = !source.empty() && entry_exists(source / "api.json");
    const bool no_index = !entry_exists(*target / "api.json") && !entry_exists(*target / "classes.json");
    // A version with an index of its own gets it before its other files, never the placeholder: a run killed
    // while they are copied leaves the version with its real API.
    std::error_code copy_error;
    const bool copied = no_index && own_index && confine_real_path(source, source / "api.json") &&
                        fs::is_regular_file(source / "api.json", copy_error) &&
                        real_output_place(*target / "api.json") &&
                        replace_with_copy(source / "api.json", *target / "api.json", copy_error);
    if (((no_index && !copied) || (!source.empty() && !own_index)) &&
        !replace_file_no_follow(*target / "api.json", "[]\n", copy_error))
        log.error("Could not write " + (*target / "api.json").string() + ": " + copy_error.message());

    if (config_folder.empty()) {
        log.error("version '" + label + "' has no __config_dir to source files from");
        return;
    }
    if (!fs::is_directory(source, error)) {
        log.error("version source dir not found: " + source.string());
        return;
    }

    json data = template_data();
    data["project"] = project;
    data["project"].erase("__config_dir");
    const std::string tagline = string_member(project, "tagline");
    if (!tagline.empty()) data["meta_description"] = tagline;
    data["version"] = version;
    data["is_docs_index"] = false;
    if (renderer) {
        const auto [open, close] = renderer->render_doc_page(data["project"], version);
        data["ul"] = page_chrome(renderer->render_titlebar(brand_of_project(data["project"])), "", open, close);
    }

    publish_version_files(source, *target, std::move(data), string_member(project, "slug"), url_path + " " + label);
}

void SiteBuilder::link_latest_docs(const std::string& url_path, const std::string& latest_label) {
    const std::string where = url_path + "/docs/latest";
    const fs::path link = fs::path(output_path) / url_path / "docs" / "latest";
    // The link itself is replaced, never written through.
    settle(link, false);
    std::error_code error;
    // What an earlier run made here is replaced only inside the output, and a link only by itself.
    if (!copy_target_inside_output(link.parent_path(), log)) return;
    if (fs::is_symlink(link, error) && fs::read_symlink(link, error) == fs::path(latest_label) && !error) {
        note_written(link);
        log.info(where + " -> " + latest_label);
        return;
    }
    if (fs::is_symlink(link, error)) fs::remove(link, error);
    // A redirect folder of an earlier run on a file system without links carries the sentinel.
    if (!fs::is_symlink(link, error) && entry_exists(link / GENERATED_SENTINEL))
        remove_generated_folder(output_path, link, error);
    if (entry_exists(link)) {
        log.error("Refusing to write " + where + " \xe2\x80\x94 a real file or directory is in the way");
        return;
    }
    error.clear();
    make_directory_link(latest_label, link, error);
    if (!error) {
        note_written(link);
        log.info(where + " -> " + latest_label);
        return;
    }
    log.error("Could not create " + where + " symlink: " + error.message());
    // Without a link the newest docs are still one step away; a link that appeared meanwhile is never
    // written through.
    std::error_code write_error;
    if (fs::is_symlink(link, write_error) || !make_generated_folder(link, write_error)) return;
    const std::string href = "../" + latest_label + "/index.html";
    write_page(link / "index.html",
               "<!DOCTYPE html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"utf-8\">\n"
               "    <meta http-equiv=\"refresh\" content=\"0; url=" +
                   href + "\">\n    <title>" + latest_label + "</title>\n  </head>\n  <body>\n    <p><a href=\"" +
                   href + "\">" + latest_label + "</a></p>\n  </body>\n</html>\n");
    log.info(where + " is a redirect page to " + latest_label);
}

}  // namespace Quillmark
