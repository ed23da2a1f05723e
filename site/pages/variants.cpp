// Responsive, state and selection variants: the component built again in another state, written as the
// difference from the emitted page.
#include "site/pages/site_page_renderer.h"

#include "lumora/static_web/variant_css.h"

namespace Quillmark {

namespace {

// Renders a component once as the base, then builds it again at other widths or with layers
// selected, and appends only the differences to variant_css. Each width or state is undone
// afterwards, because the model is shared with the pages that follow. Sets of handled kinds, paths
// and classes keep the same variant from being written twice.
const double MEDIUM_WIDTH = 800;
const double NARROW_WIDTH = 500;
const double WIDE_WIDTH = 1200;
const char* const SELECTED = "Selected";

struct StateVariant {
    const char* path;
    const char* state_class;
};

const StateVariant TITLEBAR_STATES[] = {
    {"Site Titlebar/Bar/Projects Button", "ul-menu-open"},
    {"Site Titlebar/Bar/Socials Button", "ul-menu-open"},
    {"Site Titlebar/Bar/Settings Button", "ul-settings-open"},
    {"Site Titlebar/Bar/Brand Tab", "ul-brand-active"},
};

}  // namespace

std::string SitePageRenderer::render_responsive(const std::string& component, const std::string& kind) {
    if (!ready()) return {};
    app->set_root(component);
    if (!has_component(component)) {
        last_tree.reset();
        return {};
    }
    Lumora::RenderNode base = build_tree();
    std::string html = emitter->emit_html(base);

    // The first component of a kind supplies the variants for all later ones, so components
    // sharing a kind need the same layout.
    if (styled_kinds.insert(kind).second) {
        auto media = [&](double width, const char* query) {
            app->set_window_width(width);
            variant_css += Lumora::emit_variant_css(*emitter, base, build_tree(), query, true);
        };
        media(MEDIUM_WIDTH, "(max-width: 960px)");
        // A 500-pixel window matches both queries, so the narrow rules are appended after the
        // medium ones.
        media(NARROW_WIDTH, "(max-width: 600px)");
        // Restored before the states, so that they and later pages are built wide.
        app->set_window_width(WIDE_WIDTH);

        auto state = [&](const std::string& path, const char* state_class) {
            // The second toggle undoes the first, so each variant differs from the base by one
            // state.
            app->toggle_state(path, SELECTED);
            variant_css += Lumora::emit_variant_css(*emitter, base, build_tree(), state_class, false);
            app->toggle_state(path, SELECTED);
        };
        if (kind == "titlebar") {
            for (const StateVariant& row : TITLEBAR_STATES) state(row.path, row.state_class);
        } else if (kind == "doc-page" || kind == "docs-index") {
            state(component + "/Docs Bar/Drawer Button", "ul-drawer-open");
        }
    }
    // The base is kept, not a variant tree, and is moved only once no variant needs it.
    last_tree = std::make_unique<Lumora::RenderNode>(std::move(base));
    return html;
}

// The model's root must still be the component of last_tree, since build_tree builds the current
// root for the comparison.
void SitePageRenderer::emit_selection_css(const std::string& key, const std::vector<std::string>& paths) {
    if (!ready() || !last_tree) return;
    // Entries of one list share their class, and so the look of their selected state: a path whose class
    // was styled under the key is styled already.
    std::vector<std::string> fresh;
    const auto& class_by_path = emitter->class_by_path();
    for (const std::string& path : paths) {
        if (!styled_selections.insert(key + ":" + path).second) continue;
        auto cls = class_by_path.find(path);
        // If three new paths share a class, the first is styled and the other two are only
        // recorded. A path without a class is still styled.
        if (cls != class_by_path.end() && !styled_selection_classes.insert(key + ":" + cls->second).second) continue;
        fresh.push_back(path);
    }
    if (fresh.empty()) return;
    for (const std::string& path : fresh) app->toggle_state(path, SELECTED);
    variant_css += Lumora::emit_variant_css(*emitter, *last_tree, build_tree(), "ul-s-selected", false);
    for (const std::string& path : fresh) app->toggle_state(path, SELECTED);
}

}  // namespace Quillmark
