// The template environment of site pages, the shared template data, and rendering one template file.
#include "site/builder/template_setup.h"

#include "common/paths.h"
#include "common/text_escapes.h"
#include "markdown/markdown.h"
#include "site/builder/builder_files.h"
#include "site/builder/site_builder.h"

#include <exception>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const OPTIONAL_HEAD = "includes/lumora_head.html";

Templates::Error refused_include(const std::string& name, const std::string& why) {
    return Templates::Error(Templates::Error::Kind::File, "include '" + name + "' refused: " + why);
}

}  // namespace

Templates::Template resolve_template_include(Templates::Environment& env, const fs::path& content_dir,
                                             const fs::path& folder, const std::string& name,
                                             const fs::path& real_content_dir) {
    // A template written from a project's configuration must not publish files from elsewhere.
    const fs::path relative(name);
    // Must come before any join: the / operator drops its left side when the right side is
    // absolute, so "/x/y.html" would replace the folder altogether.
    if (relative.has_root_path()) throw refused_include(name, "the name is absolute");
    if (!name_stays_inside(relative)) throw refused_include(name, "the name holds \"..\"");

    // content_dir goes first, so a shared include hides one of the same name beside the page. A
    // candidate that exists but leads out ends the search with an error and does not fall through
    // to the next folder.
    for (const fs::path* root : {&content_dir, &folder}) {
        const fs::path candidate = *root / relative;
        if (!entry_exists(candidate)) continue;
        // The pointer tells which root this pass is at; the path resolved beforehand belongs to
        // content_dir alone and must not be used to confine a file of the page's folder.
        const bool known_root = root == &content_dir && !real_content_dir.empty();
        if (!(known_root ? confine_real_path(*root, real_content_dir, candidate) : confine_real_path(*root, candidate)))
            throw refused_include(name, candidate.string() + " leads out of " + root->string());
        return env.parse_template(candidate);
    }
    if (name == OPTIONAL_HEAD) return env.parse("");
    return env.parse_template(folder / relative);  // fails with the engine's file error
}

// The include callback is stored in env and refers back to it, so env must stay at its address
// while it renders. The paths are captured by value, so a caller may pass temporaries.
void configure_environment(Templates::Environment& env, const fs::path& content_dir, fs::path real_content_dir) {
    env.set_search_included_templates_in_files(false);
    // Resolved once for every include of the environment's pages.
    std::error_code error;
    if (real_content_dir.empty()) real_content_dir = fs::weakly_canonical(content_dir, error);
    // An empty path makes resolve_template_include confine against content_dir itself at each
    // include.
    if (error) real_content_dir.clear();
    env.set_include_callback([&env, content_dir, real_content_dir](const fs::path& folder, const std::string& name) {
        return resolve_template_include(env, content_dir, folder, name, real_content_dir);
    });
    env.add_callback("render_markdown", 1, [](Templates::Arguments& args) { return render_markdown(*args[0]); });
    env.add_callback("safe_url", 1, [](Templates::Arguments& args) { return link_address(*args[0]); });
}

json link_address(const json& value) {
    // The chrome's own check, so that a plain page links to what a chrome page links to.
    if (!value.is_string()) return value;
    return safe_url(value.get<std::string>(), false);
}

json render_markdown(const json& value) {
    if (!value.is_string()) return "";
    return markdown_to_html(value.get<std::string>());
}

// Works on its own copy, so the builder's configuration keeps its `__config_dir` entries.
json projects_template_data(json config) {
    if (config.is_object() && config.contains("projects") && config["projects"].is_array())
        for (json& entry : config["projects"])
            if (entry.is_object()) entry.erase("__config_dir");
    return config;
}

fs::path SiteBuilder::content_dir() const { return fs::path(templates_dir) / "site" / "content"; }

json SiteBuilder::page_chrome(const std::string& titlebar_html, const std::string& page_html,
                              const std::string& doc_open_html, const std::string& doc_close_html) const {
    return {{"titlebar_html", titlebar_html},
            {"page_html", page_html},
            {"doc_open_html", doc_open_html},
            {"doc_close_html", doc_close_html},
            {"settings_html", renderer_chrome.settings_html}};
}

json SiteBuilder::template_data() const {
    // The fallback serves only a missing key; a key present with null yields null. The contains
    // check must come first, since reading a missing key of a const object is undefined in the
    // JSON library.
    auto member_or = [this](const char* key, json fallback) {
        return config.is_object() && config.contains(key) ? config[key] : fallback;
    };
    json data = json::object();
    data["site"] = projects_template_data(config);
    data["branding"] = member_or("branding", json::object());
    data["slots"] = member_or("slots", json::object());
    data["slots_html"] = slots_html;
    // data_part_name knows this member by the name "build" and reports its change as the build
    // stamp.
    data["build"] = {{"stamp", stamp}};
    const std::string description = string_member(config, "description");
    // Without a description the member is absent, not empty.
    if (!description.empty()) data["meta_description"] = description;
    const SiteChrome& chrome = renderer_chrome;
    data["lumora"] = {{"themes_json", chrome.themes_json.empty() ? "[]" : chrome.themes_json},
                      {"default_theme", chrome.default_theme}};
    data["ul"] = page_chrome("", "", "", "");
    data["topic_prefix"] = "";
    return data;
}

std::optional<std::string> SiteBuilder::render_in(Templates::Environment& env, const fs::path& file, const json& data,
                                                  const std::string& failure) {
    return render_in(env, file, data, failure, log);
}

std::optional<std::string> SiteBuilder::render_in(Templates::Environment& env, const fs::path& file, const json& data,
                                                  const std::string& failure, const PrefixedLog& to) {
    try {
        // Parsing and rendering share the try, so a failure of either becomes one logged line and
        // an empty result.
        return env.render(env.parse_template(file), data);
    } catch (const std::exception& e) {
        // Nothing is put between the two texts, so `failure` must end with its own separator.
        to.error(failure + e.what());
        return std::nullopt;
    }
}

std::optional<std::string> SiteBuilder::render_template_file(const fs::path& file, const json& data,
                                                             const std::string& failure) {
    Templates::Environment env;
    configure_environment(env, content_dir(), real_folder(content_dir()).value_or(fs::path()));
    return render_in(env, file, data, failure + ": ");
}

std::string SiteBuilder::render_fragment(const fs::path& file, const json& data) {
    // A failed fragment and an empty one look the same to the caller; only the log tells them
    // apart.
    return render_template_file(file, data, "Failed to render fragment " + file.string()).value_or("");
}

std::optional<std::string> SiteBuilder::render_page_html(const std::string& template_name, const json& extras) {
    json data = template_data();
    // Extras replace whole top-level members: {"ul": {"page_html": "x"}} would leave "ul" without
    // its settings_html, so that member needs the full object page_chrome builds.
    if (extras.is_object())
        for (const auto& [key, value] : extras.items()) data[key] = value;
    return render_template_file(content_dir() / template_name, data, "Failed to render " + template_name);
}

}  // namespace Quillmark
