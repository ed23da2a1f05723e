// The web app manifest of the site: its names, the two app icons and the default theme's colour.
#include "common/files.h"
#include "site/builder/site_builder.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const DEFAULT_THEME_COLOR = "#ffffff";

// The "primary" of the theme whose "id" is the default key; the walk stops at the first entry it cannot read.
std::string theme_color(const std::string& themes_json, const std::string& default_theme) {
    // Empty text is parsed as an empty array. With exceptions turned off, malformed text gives a
    // discarded value, which is not an array and so takes the default below.
    const json themes = json::parse(themes_json.empty() ? "[]" : themes_json, nullptr, false);
    if (!themes.is_array()) return DEFAULT_THEME_COLOR;
    for (const json& theme : themes) {
        if (!theme.is_object()) break;
        const auto id = theme.find("id");
        if (id != theme.end() && !id->is_string()) break;
        if ((id == theme.end() ? "" : id->get<std::string>()) != default_theme) continue;
        // The first theme that matches decides. When its "primary" is absent or not text the
        // default colour is returned, and a later theme with the same id is not tried.
        const auto primary = theme.find("primary");
        return primary != theme.end() && primary->is_string() ? primary->get<std::string>() : DEFAULT_THEME_COLOR;
    }
    return DEFAULT_THEME_COLOR;
}

// The size is used for both the file name and the declared size, so the two cannot differ:
// "192x192" gives "/android-chrome-192x192.png" with sizes "192x192".
ordered_json icon(const char* size) {
    ordered_json entry = ordered_json::object();
    entry["src"] = std::string("/android-chrome-") + size + ".png";
    entry["sizes"] = size;
    entry["type"] = "image/png";
    return entry;
}

}  // namespace

void SiteBuilder::write_webmanifest() {
    const std::string name = string_member(config, "title");
    std::string short_name;
    if (const json* branding = object_member(config, "branding")) short_name = string_member(*branding, "tab_text");
    const std::string color = theme_color(renderer_chrome.themes_json, renderer_chrome.default_theme);

    // An ordered object keeps the order of insertion, so the members appear in the file in the
    // order set here.
    ordered_json manifest = ordered_json::object();
    manifest["name"] = name;
    manifest["short_name"] = short_name.empty() ? name : short_name;
    manifest["icons"] = ordered_json::array({icon("192x192"), icon("512x512")});
    manifest["theme_color"] = color;
    manifest["background_color"] = color;
    manifest["display"] = "standalone";

    const fs::path path = fs::path(output_path) / "site.webmanifest";
    // The check comes before the write: a refused path ends the method with nothing written.
    if (!copy_target_inside_output(path, log)) return;
    std::error_code error;
    // The replace handler turns invalid UTF-8 in a title into the replacement character, where the
    // default handler would make dump throw.
    if (!replace_file_no_follow(path, manifest.dump(2, ' ', false, json::error_handler_t::replace) + "\n", error))
        log.error("Could not write " + path.string() + ": " + error.message());
}

}  // namespace Quillmark
