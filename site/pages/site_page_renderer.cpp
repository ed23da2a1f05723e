// The renderer object: loading the model, building the emitter, components, texts and the stylesheet.
#include "site/pages/site_page_renderer.h"

#include <filesystem>
#include <system_error>

#include "lumora/static_web/theme_css.h"
#include "lumora/static_web/variant_css.h"

namespace Quillmark {

// Loads one application model and builds one emitter for it, then turns named components into
// HTML. Nothing is rendered until init has succeeded, because the rendering calls and the
// stylesheet return empty text while the model or emitter is absent. Callers write texts and
// visibility into the shared model first, and the next tree built from it picks them up. Each
// render leaves its tree in last_tree, which the selection variants later compare against. The
// stylesheet is read last, when every page has added its variant CSS.
const char* const DOC_CONTENT_MARKER = "<!--UL-DOC-CONTENT-->";
const char* const THEME_VARIABLE_PREFIX = "--strata-theme";

namespace {

// Menus, switcher trays and crumbs that the page's script opens: emitted, but with the hiding class.
std::set<std::string> initially_hidden_paths() {
    std::set<std::string> paths{
        "Site Settings Menu",
        "Site Titlebar/Bar/Projects Button/Nav Menu",
        "Site Titlebar/Bar/Socials Button/Nav Menu",
        "Site Project Page/Page/Sidebar/Switcher/Switcher Options",
        "Site Doc Page/Body/Doc Sidebar/Topics Switcher/Switcher Options",
        "Site Doc Page/Body/Doc Sidebar/API Switcher/Switcher Options",
        "Site API Group/Switcher Options",
        "Site Doc Topic/Topic Sections",
    };
    // Both components use the same layer names below their root, so four paths are added for each,
    // such as "Site Doc Page/Docs Bar/Crumbs/Crumb Sep".
    for (const char* component : {"Site Docs Index Page", "Site Doc Page"}) {
        const std::string c = component;
        paths.insert(c + "/Docs Bar/Crumbs/Parent Crumb");
        paths.insert(c + "/Docs Bar/Crumbs/Crumb Sep");
        paths.insert(c + "/Body/Doc Sidebar/Switcher/Switcher Options");
        paths.insert(c + "/Body/Doc Sidebar/Version Switcher/Switcher Options");
    }
    return paths;
}

// The theme list expands every registered theme, the provenance theme too; a page must never offer it.
void drop_nodes(Lumora::RenderNode& node, const std::set<std::string>& paths) {
    auto& children = node.children;
    // A matching child goes with its whole subtree, and erase already returns the next child, so
    // the iterator advances only in the other branch. The node passed in is itself never tested.
    for (auto it = children.begin(); it != children.end();) {
        if (paths.count(it->path)) {
            it = children.erase(it);
        } else {
            drop_nodes(*it, paths);
            ++it;
        }
    }
}

}  // namespace

SitePageRenderer::SitePageRenderer(Strata::LogHook diagnostics) : diagnostics(std::move(diagnostics)) {}
SitePageRenderer::~SitePageRenderer() = default;

bool SitePageRenderer::init(const std::string& framework_dir, const std::string& pages_dir,
                            const std::string& images_folder, const std::string& output_folder,
                            const std::string& theme_key) {
    // The layout files are compiled and resolved here, and only here.
    struct HookScope {
        explicit HookScope(const Strata::LogHook& hook) : active(static_cast<bool>(hook)) {
            if (active) previous = Strata::set_strata_log_hook(hook);
        }
        // Puts the earlier hook back on every way out of init, the early failures included.
        // Without a hook of its own the scope changes nothing.
        ~HookScope() {
            if (active) Strata::set_strata_log_hook(std::move(previous));
        }
        bool active;
        Strata::LogHook previous;
    } hook_scope(diagnostics);
    images_dir = images_folder;
    output_dir = output_folder;
    app = std::make_unique<Lumora::VApp>();
    app->set_app_state("Web", true);
    // Without the widgets or the page components every page would be empty boxes.
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder count as false instead of
    // throwing.
    if (!std::filesystem::is_directory(framework_dir + "/styles", error) ||
        !std::filesystem::is_directory(pages_dir, error))
        return false;
    if (!app->load(framework_dir + "/themes", framework_dir + "/styles", theme_key, {pages_dir})) return false;
    // Taken before the provenance theme is registered below, so this is the theme that loading
    // selected.
    default_theme = app->active_theme();

    Lumora::StaticWebConfig config;
    config.icon_dirs = {framework_dir + "/icons", images_dir};
    // The parent of "site/images" is "site", but the parent of "site/images/" is "site/images", so
    // the images folder is passed without a trailing slash.
    config.asset_roots = {std::filesystem::path(images_dir).parent_path().string(), output_dir};
    config.colour_map = Lumora::register_provenance_theme(*app, THEME_VARIABLE_PREFIX);
    config.hidden_paths = initially_hidden_paths();
    emitter = std::make_unique<Lumora::StaticWebEmitter>(std::move(config));
    return true;
}

Lumora::RenderNode SitePageRenderer::build_tree() {
    Lumora::RenderNode tree = app->build_render_tree();
    std::set<std::string> provenance_items;
    // The paths are gathered first, because the buttons are changed further down and must not be
    // changed during this loop. Tree and model then both lose the same items.
    for (const auto& [path, key] : app->theme_buttons())
        if (key == Lumora::provenance_theme_key) provenance_items.insert(path);
    if (!provenance_items.empty()) {
        drop_nodes(tree, provenance_items);
        app->forget_theme_buttons(provenance_items);
    }
    return tree;
}

bool SitePageRenderer::has_component(const std::string& name) const { return app->find_layer(name) != nullptr; }

std::string SitePageRenderer::render_component(const std::string& name) {
    if (!ready()) return {};
    app->set_root(name);
    if (!has_component(name)) {
        // With no last tree, a following emit_selection_css returns at once instead of comparing
        // with the previous component.
        last_tree.reset();
        return {};
    }
    last_tree = std::make_unique<Lumora::RenderNode>(build_tree());
    return emitter->emit_html(*last_tree);
}

void SitePageRenderer::set_text(const std::string& path, const std::string& text) {
    // Override and visibility are written together each time, since the model outlives the page: a
    // path hidden by an empty text shows again with the next non-empty one.
    if (!app) return;
    app->set_text_override(path, text);
    app->set_visible(path, !text.empty());
}

void SitePageRenderer::set_visible(const std::string& path, bool visible) {
    if (app) app->set_visible(path, visible);
}

std::string SitePageRenderer::stylesheet() const {
    if (!ready()) return {};
    // Variants of many pages repeat one look for many classes (the selected row of every API list): each
    // look is written once.
    return emitter->base_stylesheet() + Lumora::merge_variant_css(variant_css) +
           Lumora::emit_theme_css(*app, default_theme, THEME_VARIABLE_PREFIX);
}

std::string SitePageRenderer::themes_json() const { return app ? Lumora::emit_themes_json(*app) : "[]"; }

std::string SitePageRenderer::icon_for_image(const std::string& image_path) const {
    const std::string prefix = "/images/";
    const std::string ending = ".svg";
    if (image_path.compare(0, prefix.size(), prefix) != 0) return {};
    const std::string name = image_path.substr(prefix.size());
    // The length test comes first because name.size() - ending.size() is unsigned and would wrap
    // for a shorter name. "/images/star.svg" leaves "star.svg" and gives "star"; "/images/.svg"
    // leaves four characters and gives nothing, as does a name in a subfolder.
    if (name.size() < 5 || name.compare(name.size() - ending.size(), ending.size(), ending) != 0 ||
        name.find('/') != std::string::npos)
        return {};
    std::error_code error;
    if (images_dir.empty() || !std::filesystem::exists(std::filesystem::path(images_dir) / name, error)) return {};
    return name.substr(0, name.size() - ending.size());
}

}  // namespace Quillmark
