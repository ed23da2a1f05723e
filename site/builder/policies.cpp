// The policy pages: each a Markdown file beside the site configuration, rendered through a body template
// and a wrapper.
#include "site/builder/page_writer.h"
#include "site/builder/site_builder.h"
#include "site/builder/source_paths.h"
#include "site/builder/template_setup.h"
#include "site/pages/site_page_renderer.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const DEFAULT_POLICY_ICON = "/images/policies.svg";

// The page template adds " - " and the site's title; a title that ends with them already (as Add Policy
// stores it) names the site once.
std::string without_site_suffix(const std::string& title, const std::string& site_title) {
    const std::string suffix = " - " + site_title;
    if (site_title.empty() || title.size() <= suffix.size() ||
        title.compare(title.size() - suffix.size(), suffix.size(), suffix) != 0)
        return title;
    return title.substr(0, title.size() - suffix.size());
}

}  // namespace

void SiteBuilder::render_policies() {
    if (!config.is_object() || !config.contains("policies") || !config["policies"].is_array()) return;
    const fs::path folder = content_dir() / "__policy__";
    const fs::path wrapper = folder / "index.html";
    const fs::path body_template = folder / "body.html";
    if (!fs::exists(wrapper)) {
        log.error("policy wrapper template missing: " + wrapper.string());
        return;
    }
    if (!fs::exists(body_template)) {
        log.error("policy body template missing: " + body_template.string());
        return;
    }
    Templates::Environment env;
    configure_environment(env, content_dir(), real_folder(content_dir()).value_or(fs::path()));
    int count = 0;
    for (const json& entry : config["policies"]) {
        if (!entry.is_object()) continue;
        const std::string slug = string_member(entry, "slug");
        if (slug.empty()) {
            log.error("Policy missing 'slug'");
            continue;
        }
        const std::string file = string_member(entry, "file");
        if (file.empty()) {
            log.error("Policy '" + slug + "' missing 'file'");
            continue;
        }
        const std::string title = entry.contains("title") ? string_member(entry, "title") : slug;

        json policy = entry;
        if (!policy.contains("icon")) policy["icon"] = DEFAULT_POLICY_ICON;
        if (!policy.contains("name")) policy["name"] = title;
        const auto markdown = confined_source(config_dir, file, "policy '" + slug + "' file", log);
        if (!markdown) continue;
        if (fs::is_regular_file(*markdown))
            policy["md_content"] = read_text_file(*markdown);
        else
            log.error("Policy '" + slug + "' markdown not found: " + markdown->string());

        json body_data = template_data();
        body_data["policy"] = policy;
        const auto body = render_in(env, body_template, body_data, "Policy '" + slug + "' body render failed: ");
        if (!body) continue;

        json data = template_data();
        data["page"] = {{"slug", slug},
                        {"title", without_site_suffix(title, string_member(config, "title"))},
                        {"body_html", *body}};
        data["policy"] = policy;
        if (renderer) {
            const PageTab tab =
                page_brand(string_member(policy, "name"), string_member(policy, "icon"), "/" + slug + ".html", "/");
            data["ul"] = page_chrome(renderer->render_titlebar(tab), renderer->render_content_page(*body, ""), "", "");
        }

        const auto html = render_in(env, wrapper, data, "Policy '" + slug + "' render failed: ");
        if (!html) continue;
        const auto page = output_page_path(slug + ".html");
        if (page && write_page(*page, *html)) ++count;
    }
    if (count > 0) log.info("Policies: " + std::to_string(count) + " rendered");
}

}  // namespace Quillmark
