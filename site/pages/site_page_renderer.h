// The site build's page renderer: one application model loaded with the framework styles, themes and
// the site's page components, and one static-web emitter. Each page renderer fills the model's state for
// one named component by layer path, builds its render tree and emits it as HTML; the generated CSS of
// every page is collected into one stylesheet at the end of the run.
//
// No operation reports an error or throws: wrong JSON types count as absent keys.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lumora/core/render_node.h"
#include "lumora/core/vapp.h"
#include "lumora/static_web/static_web_emitter.h"
#include "site/pages/page_records.h"
#include "strata/log.h"

namespace Quillmark {

using json = nlohmann::json;

// Field name -> text of one list entry.
using FieldMap = std::map<std::string, std::string>;

// Placed as the raw text of a doc page's content node and split out of the emitted HTML again.
extern const char* const DOC_CONTENT_MARKER;
// Prefix of the theme variables in the stylesheet.
extern const char* const THEME_VARIABLE_PREFIX;

class SitePageRenderer {
public:
    // While init loads the layout files, the layout language's diagnostics go to `diagnostics` when it is
    // given; otherwise to wherever its hook already sends them.
    explicit SitePageRenderer(Strata::LogHook diagnostics = {});
    ~SitePageRenderer();
    SitePageRenderer(const SitePageRenderer&) = delete;
    SitePageRenderer& operator=(const SitePageRenderer&) = delete;

    // --- What the renderer holds, for reading (and the model and emitter for pages laid out by hand) ---
    // The application model and the emitter; absent before init, and the emitter after a failed init.
    Lumora::VApp* model() { return app.get(); }
    const Lumora::VApp* model() const { return app.get(); }
    Lumora::StaticWebEmitter* html_emitter() { return emitter.get(); }
    const Lumora::StaticWebEmitter* html_emitter() const { return emitter.get(); }
    // The theme loading selected; the stylesheet's :root theme.
    const std::string& selected_theme() const { return default_theme; }
    // The chrome render_chrome emitted once for every page.
    const std::string& footer() const { return footer_html; }
    const std::string& separator() const { return separator_html; }
    const std::string& settings_menu() const { return settings_html; }
    // The responsive, state and selection CSS collected so far, as each variant wrote it (the stylesheet
    // writes each look of it once), and what it covers.
    const std::string& variant_stylesheet() const { return variant_css; }
    void append_variant_css(const std::string& css) { variant_css += css; }
    const std::set<std::string>& styled_variant_kinds() const { return styled_kinds; }
    const std::set<std::string>& styled_selection_keys() const { return styled_selections; }
    // The render tree of the last component rendered; none when that component does not exist.
    const Lumora::RenderNode* last_render_tree() const { return last_tree.get(); }

    // --- Model, emitter and stylesheet ---
    // False when no theme could be loaded; the model is then kept but no emitter is built.
    bool init(const std::string& framework_dir, const std::string& pages_dir, const std::string& images_folder,
              const std::string& output_folder, const std::string& theme_key);
    std::string render_component(const std::string& name);
    // The text override; an empty text hides the path (left out of the HTML), a non-empty one shows it.
    void set_text(const std::string& path, const std::string& text);
    void set_visible(const std::string& path, bool visible);
    std::string stylesheet() const;
    std::string themes_json() const;
    // The icon name of an image path "/images/<name>.svg" found in the images folder, else empty.
    std::string icon_for_image(const std::string& image_path) const;

    // --- Responsive, state and selection variants ---
    // The component's HTML; on the first call of a kind also its medium, narrow and state variants.
    std::string render_responsive(const std::string& component, const std::string& kind);
    // Selects the paths not yet styled under the key in the last tree's component and appends the difference.
    void emit_selection_css(const std::string& key, const std::vector<std::string>& paths);

    // --- Chrome ---
    void render_chrome(const json& config);
    // The titlebar followed by the separator; reads the stored configuration.
    std::string render_titlebar(const PageTab& tab);

    // --- Home, content and family pages ---
    std::string render_home_page(const std::vector<HomeSection>& sections);
    std::string render_content_page(const std::string& body_html, const std::string& sidebar_html);
    std::string render_family_page(const json& project, const std::string& body_html);

    // --- Project page ---
    std::string render_project_page(const json& project, const std::string& body_html,
                                    const std::string& sidebar_top_html, const std::string& sidebar_bottom_html);

    // --- Documentation pages ---
    // (opening part, closing part) around the content marker.
    std::pair<std::string, std::string> render_doc_page(const json& project, const json& version);
    std::string render_docs_index_page(const json& project);
    // version is null on the index page.
    void fill_doc_column(const std::string& component, const json& project, const json* version);
    void fill_archived_banner(const std::string& sections, const json& project, const json* version);
    void fill_doc_switchers(const std::string& sidebar, const json& project, const json* version);

    // --- Family, topic and API switchers ---
    void fill_family_switcher(const std::string& switcher, const json& project);
    std::string render_doc_topics(const json& version, const std::string& prefix, bool with_sections);
    std::string fill_api_switcher(const json& version, const std::string& prefix);
    std::string render_api_headers(const json& headers, const json& types, const std::string& prefix);
    std::string render_api_group(const json& group, const std::string& prefix);

    // --- Versions page ---
    std::string render_versions_page(const json& project);
    std::string render_version_card(const json& project, const json& version);

private:
    std::unique_ptr<Lumora::VApp> app;
    std::unique_ptr<Lumora::StaticWebEmitter> emitter;
    std::string default_theme;
    std::string images_dir;
    std::string output_dir;
    json site_config;  // null until render_chrome
    std::string footer_html;
    std::string separator_html;
    std::string settings_html;
    std::string variant_css;
    std::set<std::string> styled_kinds;
    std::set<std::string> styled_selections;
    std::set<std::string> styled_selection_classes;  // "<key>:<class>" of the paths styled
    std::unique_ptr<Lumora::RenderNode> last_tree;
    Strata::LogHook diagnostics;

    bool ready() const { return app && emitter; }
    // A site's templates may lack a component: it then gives no HTML rather than an empty box.
    bool has_component(const std::string& name) const;
    // A render tree of the current root; theme-list items of the provenance theme are left out.
    Lumora::RenderNode build_tree();
};

// Entries "card0", "card1", ... with the maps as their fields.
Lumora::ListEntries make_numbered_cards(const std::vector<FieldMap>& maps);
// Entries "pair0", ... with the fields of two maps as "left_<key>" and "right_<key>".
Lumora::ListEntries make_entry_pairs(const std::vector<FieldMap>& maps);
Lumora::ListEntry make_download_entry(const json& download, const std::string& id, const std::string& title);

// The HTML before and after the first content marker; the whole HTML and nothing without a marker.
std::pair<std::string, std::string> split_doc_html(const std::string& html);
// "&", "<", ">" and the double quote as character references; every other byte unchanged.
std::string escape_html_basic(const std::string& text);
// The repository address at the tag, or empty without a repository address or a tag.
std::string repo_tag_url(const json& project, const std::string& tag);

// A list entry id from data such as an href: the last segment of a layer path, so it holds no "/"
// ("%" becomes "%25", "/" becomes "%2F").
std::string list_entry_id(const std::string& text);
std::vector<Lumora::ListEntry> make_link_entries(const json& items, const std::string& label_key,
                                                 const std::string& prefix);
std::vector<Lumora::ListEntry> make_api_item_entries(const json& items, const std::string& prefix);
// The paths of the list children that make_api_item_entries' entries give below the base.
std::vector<std::string> list_item_paths(const std::string& base, const json& items);

// The class of the API list in the documentation sidebar: header links, each followed by a paragraph of
// its types' links (a struct's with the class "s"), styled by the site stylesheet.
inline constexpr const char* API_LIST_CLASS = "ul-api-list";
// Names longer than this are shortened in the sidebar (their whole text is the link's title).
inline constexpr std::size_t SIDEBAR_NAME_BYTES = 64;
// The name as the sidebar shows it: whole when short; else the arguments of its template arguments become
// an ellipsis, and what is still too long is cut to SIDEBAR_NAME_BYTES with an ellipsis.
std::string sidebar_name(const std::string& name);

}  // namespace Quillmark
