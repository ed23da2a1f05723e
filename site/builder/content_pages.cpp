// The free content pages that the site configuration lists, all through one page template.
#include "site/builder/site_builder.h"
#include "site/builder/template_setup.h"
#include "site/pages/site_page_renderer.h"

#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

// Makes one page for each listed object that has a slug: the entry's fragments are rendered first,
// then the page chrome around them, then the shared template, and the result goes to
// "<slug>.html". An entry that fails at any step is left out and the rest go on.
void SiteBuilder::render_content_pages() {
    if (!config.is_object() || !config.contains("content_pages") || !config["content_pages"].is_array()) return;
    const fs::path page_template = content_dir() / "__page__" / "index.html";
    if (!fs::exists(page_template)) {
        log.error("content page template missing: " + page_template.string());
        return;
    }
    Templates::Environment env;
    configure_environment(env, content_dir(), real_folder(content_dir()).value_or(fs::path()));
    int count = 0;
    for (const json& entry : config["content_pages"]) {
        if (!entry.is_object()) continue;
        const std::string slug = string_member(entry, "slug");
        if (slug.empty()) continue;

        // A fresh copy for each entry, so that one page's description or tab can't carry over into
        // the next.
        json data = template_data();
        data["page"] = entry;
        const std::string description = string_member(entry, "description");
        if (!description.empty()) data["meta_description"] = description;
        if (const json* tab = object_member(entry, "tab")) {
            json page_tab = *tab;
            // Only an absent close_href gets the default; one that is there but empty is kept.
            if (!page_tab.contains("close_href")) page_tab["close_href"] = "/";
            data["page_tab"] = std::move(page_tab);
        }
        // In this order, so that each fragment sees the ones rendered before it.
        for (const char* key : {"body", "sidebar", "extra_head"}) {
            // The source is read from the entry and the result goes beside it in data, "body"
            // giving "body_html". A missing or non-text key leaves no such member.
            const auto value = entry.find(key);
            if (value == entry.end() || !value->is_string()) continue;
            const std::string html = render_content_page_fragment(value->get<std::string>(), data);
            data["page"][std::string(key) + "_html"] = html;
        }
        if (renderer) {
            PageTab tab;
            if (data.contains("page_tab")) {
                const json& page_tab = data["page_tab"];
                tab = page_brand(string_member(page_tab, "name"), string_member(page_tab, "icon"), "/" + slug + ".html",
                                 string_member(page_tab, "close_href"));
            }
            // Has to come after the fragments, since it takes body_html and sidebar_html from
            // data.
            data["ul"] = page_chrome(renderer->render_titlebar(tab),
                                     renderer->render_content_page(string_member(data["page"], "body_html"),
                                                                   string_member(data["page"], "sidebar_html")),
                                     "", "");
        }

        const auto html = render_in(env, page_template, data, "content_page '" + slug + "' render failed: ");
        if (!html) continue;
        const auto page = output_page_path(slug + ".html");
        // Only pages really written are counted; without an output path the page is dropped.
        if (page && write_page(*page, *html)) ++count;
    }
    if (count > 0) log.info("Content pages: " + std::to_string(count) + " rendered");
}

}  // namespace Quillmark
