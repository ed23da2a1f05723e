/*
 * Starts the page renderer, passes its settings to the builder, makes the brand tabs of page title
 * bars, and writes the stylesheets and the script to the output folder. setup_renderer has to run
 * first, because the other methods read the `renderer` pointer it fills. When the renderer cannot
 * start, that pointer is null and the build goes on: tabs show plain images and no runtime assets
 * are written. The written file names carry `stamp`.
 */
#include "site/builder/builder_files.h"
#include "site/builder/site_builder.h"

#include "common/files.h"

#include "site/pages/site_page_renderer.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const DEFAULT_THEME_KEY = "Dark (viravurododazede)";

// The configured name is passed on unchecked; the fallback covers a missing or mistyped setting,
// not a theme the renderer does not know.
std::string configured_theme(const json& config) {
    if (!config.is_object() || !config.contains("lumora")) return DEFAULT_THEME_KEY;
    const json& lumora = config["lumora"];
    // A `lumora` that is not an object, or a key that is not text, names no theme.
    if (!lumora.is_object() || !lumora.contains("default_theme") || !lumora["default_theme"].is_string())
        return DEFAULT_THEME_KEY;
    return lumora["default_theme"].get<std::string>();
}

bool make_folder(const fs::path& folder, const PrefixedLog& log) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories reports no error for a folder that already exists, so a repeated build
    // gets true here.
    if (!ec) return true;
    log.error("create_directories: " + folder.string() + ": " + ec.message());
    return false;
}

}  // namespace

void SiteBuilder::setup_renderer() {
    fs::path pages = fs::path(templates_dir) / "site/pages";
    fs::path images = fs::path(templates_dir) / "site/framework/images";
    // The layout language's diagnostics on the page components reach this run's log, not standard output.
    renderer = std::make_unique<SitePageRenderer>([this](const std::string& message) { log.detail(message); });
    if (!renderer->init(framework_dir, pages.string(), images.string(), output_path, configured_theme(config))) {
        log.error(
            "framework/page styles failed to load — pages will emit without their Universal "
            "Lumora chrome.");
        // Dropping the half-started renderer leaves later code a single test, whether the pointer
        // is null.
        renderer.reset();
        return;
    }
    renderer->render_chrome(config);
    renderer_chrome.settings_html = renderer->settings_menu();
    renderer_chrome.themes_json = renderer->themes_json();
    renderer_chrome.default_theme = renderer->selected_theme();
    log.info("Renderer ready (footer + settings emitted)");
}

PageTab SiteBuilder::page_brand(const std::string& label, const std::string& icon, const std::string& href,
                                const std::string& close_href) const {
    PageTab tab;
    tab.show = true;
    tab.label = label;
    tab.href = href;
    tab.close_href = close_href;
    // Exactly one of the two fields is set: `icon` when the renderer knows an icon for the image,
    // otherwise `logo` with the image itself.
    const std::string name = renderer ? renderer->icon_for_image(icon) : std::string();
    if (name.empty())
        tab.logo = icon;
    else
        tab.icon = name;
    return tab;
}

PageTab SiteBuilder::brand_of_project(const json& project) const {
    // A family member's tab shows its family.
    if (project.is_object() && project.contains("parent") && project["parent"].is_object()) {
        // Closing a member's tab leads to the family page, while the tab of a project without a
        // parent closes to "/". For parent "geom" both links are "/geom.html".
        const json& parent = project["parent"];
        const std::string link = "/" + string_member(parent, "slug") + ".html";
        return page_brand(string_member(parent, "name"), string_member(parent, "logo"), link, link);
    }
    std::string url_path = string_member(project, "url_path");
    if (url_path.empty()) url_path = string_member(project, "slug");
    return page_brand(string_member(project, "name"), string_member(project, "logo"), "/" + url_path + ".html", "/");
}

void SiteBuilder::write_runtime_assets() {
    if (!renderer) return;
    fs::path css = fs::path(output_path) / "css";
    if (!make_folder(css, log)) return;
    const fs::path stylesheet = css / ("ul_" + stamp + ".css");
    std::error_code error;
    // The place is checked before the write, and a refused place skips it, so the message below
    // appears only when the write itself failed.
    if (copy_target_inside_output(stylesheet, log) &&
        !replace_file_no_follow(stylesheet, RUNTIME_BANNER + renderer->stylesheet(), error))
        log.error("Could not write " + stylesheet.string() + ": " + error.message());
    const fs::path site_css = css / ("ul_site_" + stamp + ".css");
    if (copy_target_inside_output(site_css, log))
        copy_runtime_asset(fs::path(templates_dir) / "site/pages/ul_site.css", site_css);
    fs::path scripts = fs::path(output_path) / "scripts";
    if (!make_folder(scripts, log)) return;
    const fs::path shell = scripts / ("ul_shell_" + stamp + ".js");
    if (copy_target_inside_output(shell, log))
        copy_runtime_asset(fs::path(templates_dir) / "site/pages/ul_shell.js", shell);
    log.info("Wrote /css/ul_" + stamp + ".css + structural CSS + behavior JS");
}

}  // namespace Quillmark
