// What pages show before any page is rendered: navigation menus, slots and home sections.
#include "site/builder/builder_files.h"
#include "site/builder/site_builder.h"
#include "site/builder/source_paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The checks run in this order because operator[] on a const json needs an object that holds the
// key.
bool non_empty_array(const json& config, const char* key) {
    return config.is_object() && config.contains(key) && config[key].is_array() && !config[key].empty();
}

// Joining a path that starts with "/" to a folder would discard the folder: content /
// "/projects.html" is just "/projects.html". One leading slash is taken off, no more.
std::string without_leading_slash(std::string path) {
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    return path;
}

}  // namespace

// Any nav_menus already in the config are replaced by the derived ones. prepare_menus reads the
// list from there, so it has to run after this.
void SiteBuilder::derive_nav_menus() {
    json menus = json::array();
    if (non_empty_array(config, "projects"))
        menus.push_back({{"slug", "projects"},
                         {"label", "Projects"},
                         {"include_path", "/projects.html"},
                         {"icon", "/images/projects.svg"}});
    if (non_empty_array(config, "socials"))
        menus.push_back({{"slug", "socials"},
                         {"label", "Socials"},
                         {"include_path", "/socials.html"},
                         {"icon", "/images/socials.svg"}});
    // Counted before the move below, which leaves menus without its entries.
    const std::size_t count = menus.size();
    if (config.is_object()) config["nav_menus"] = std::move(menus);
    log.info("Nav menus: " + std::to_string(count) + " derived");
}

// The rendered text is stored in the menu entry itself as content_html. An entry without a slug or
// include_path is passed over silently, while a missing file is logged; either way the entry stays
// in the list without new content and the remaining menus are still prepared.
void SiteBuilder::prepare_menus() {
    if (!config.is_object() || !config.contains("nav_menus") || !config["nav_menus"].is_array()) return;
    const fs::path content = content_dir();
    int prepared = 0;
    for (json& menu : config["nav_menus"]) {
        if (!menu.is_object()) continue;
        const std::string slug = string_member(menu, "slug");
        if (slug.empty()) continue;
        const std::string include = without_leading_slash(string_member(menu, "include_path"));
        if (include.empty()) continue;
        const fs::path file = content / include;
        if (!entry_exists(file)) {
            log.error("Menu '" + slug + "' include not found: " + file.string());
            continue;
        }
        auto html = render_template_file(file, template_data(), "Failed to render menu '" + slug + "'");
        if (!html) continue;
        menu["content_html"] = *html;
        ++prepared;
    }
    log.info("Menus: " + std::to_string(prepared) + " prepared");
}

// slots_html starts empty on each call, even when the config has no slots. prepare_home_sections
// adds to it, so it must come afterwards, or its home_head would be lost here.
void SiteBuilder::prepare_slots() {
    slots_html = json::object();
    if (!config.is_object() || !config.contains("slots")) return;
    if (!config["slots"].is_object()) {
        log.error("'slots' must be an object of slot names and source files");
        return;
    }
    // Rendered without slots, so that one slot cannot show another.
    const json data = template_data();
    int prepared = 0;
    // A slot with an empty or non-text source is skipped without a message, so a template finds no
    // entry for it.
    for (const auto& [name, source] : config["slots"].items()) {
        if (!source.is_string() || source.get<std::string>().empty()) continue;
        const auto file = existing_source(config_dir, without_leading_slash(source.get<std::string>()),
                                          "slot '" + name + "' source", "Slot '" + name + "' source not found: ", log);
        if (!file) continue;
        slots_html[name] = render_fragment(*file, data);
        ++prepared;
    }
    log.info("Slots: " + std::to_string(prepared) + " prepared");
}

// Sections are kept in the order of the config. Run prepare_slots before each call: the head
// fragments are appended to slots_html, and a second call without that reset would add them twice.
void SiteBuilder::prepare_home_sections() {
    home_sections.clear();
    json sections = json::array();
    if (config.is_object() && config.contains("home")) {
        const json& home = config["home"];
        if (!home.is_object())
            log.error("Home: 'home' must be an object");
        else if (home.contains("sections"))
            sections = home["sections"];
    }
    // A "sections" value that is not a list ends here as well, with the same message as a missing
    // one.
    if (!sections.is_array() || sections.empty()) {
        log.info("Home: no sections configured");
        return;
    }
    const json data = template_data();
    const std::string description = string_member(config, "description");
    std::string head;
    for (const json& section : sections) {
        if (!section.is_object()) continue;
        const std::string type = string_member(section, "type");
        if (type == "description") {
            if (!description.empty())
                home_sections.push_back({HomeSectionKind::Description,
                                         "<section>\n  <div class=\"section_content slim\">\n    <p class=\"description\">" +
                                             description + "</p>\n  </div>\n</section>\n"});
        } else if (type == "projects") {
            // The entry carries only its kind and no HTML. Without projects it is left out
            // altogether, so the count logged at the end can be lower than the number configured.
            if (non_empty_array(config, "projects")) home_sections.push_back({HomeSectionKind::Projects, ""});
        } else if (type == "socials") {
            if (non_empty_array(config, "socials")) home_sections.push_back({HomeSectionKind::Socials, ""});
        } else if (type == "custom") {
            // Unlike the other kinds, a custom section is added even when its body is empty or
            // cannot be found; its HTML is then the empty text.
            home_sections.push_back(
                {HomeSectionKind::Custom, render_home_section_fragment(string_member(section, "body"), data)});
            // Heads do not stay with their section: those of all custom sections are joined in
            // order and go into one slot.
            head += render_home_section_fragment(string_member(section, "head"), data);
        } else {
            log.error("Home: unknown section type '" + type + "'");
        }
    }
    // A home_head slot from the config keeps its text and comes first; the sections' heads follow
    // it.
    if (!head.empty()) {
        if (!slots_html.is_object()) slots_html = json::object();
        slots_html["home_head"] = string_member(slots_html, "home_head") + head;
    }
    log.info("Home: " + std::to_string(home_sections.size()) + " sections");
}

// An empty path means that the fragment is optional and was not given, so nothing is logged. A
// path that is given but leads to no file also yields the empty text, after existing_source has
// had the log and the message to report it with.
std::string SiteBuilder::render_site_fragment(const std::string& path, const json& data, const std::string& what,
                                              const std::string& missing) {
    if (path.empty()) return "";
    const auto file = existing_source(config_dir, without_leading_slash(path), what, missing, log);
    return file ? render_fragment(*file, data) : "";
}

std::string SiteBuilder::render_home_section_fragment(const std::string& path, const json& data) {
    return render_site_fragment(path, data, "home section fragment", "Home section fragment not found: ");
}

std::string SiteBuilder::render_content_page_fragment(const std::string& path, const json& data) {
    return render_site_fragment(path, data, "content_page fragment", "content_page fragment not found: ");
}

}  // namespace Quillmark
