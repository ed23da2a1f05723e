// The pages of a project outside its versions' docs: project, family, docs index and versions pages.
#include "site/builder/site_builder.h"
#include "site/pages/site_page_renderer.h"

namespace fs = std::filesystem;

namespace Quillmark {

// An empty output_name means the page keeps the template's name. The family page uses the
// difference: it is rendered from family.html but written as "index.html".
void SiteBuilder::write_project_page(const json& project, const std::string& url_path, const std::string& template_name,
                                     const std::string& output_name) {
    const std::string out_name = output_name.empty() ? template_name : output_name;
    const fs::path file = content_dir() / "__project__" / template_name;

    json data = template_data();
    data["project"] = project;
    // The configuration's folder serves the builder alone, so it is taken out of the copy the
    // template sees.
    if (data["project"].is_object()) data["project"].erase("__config_dir");
    const std::string tagline = string_member(project, "tagline");
    if (!tagline.empty()) data["meta_description"] = tagline;
    data["is_docs_index"] = template_name == "docs/index.html";
    // With a latest label "2.0", the matching version object becomes data["version"], and the docs
    // index gets the topic_prefix "2.0/".
    const std::string latest = string_member(project, "latest_label");
    if (!latest.empty() && project.contains("versions") && project["versions"].is_array()) {
        for (const json& version : project["versions"]) {
            if (version.is_object() && string_member(version, "label") == latest) {
                data["version"] = version;
                break;
            }
        }
        if (template_name == "docs/index.html") data["topic_prefix"] = latest + "/";
    }
    // Without a renderer the page is still written, but its data has no "ul".
    if (renderer) {
        const json& entry = data["project"];
        std::string page;
        if (template_name == "index.html")
            page = renderer->render_project_page(entry, string_member(entry, "body_html"),
                                                 string_member(entry, "sidebar_top_html"),
                                                 string_member(entry, "sidebar_bottom_html"));
        else if (template_name == "family.html")
            page = renderer->render_family_page(entry, string_member(entry, "body_html"));
        else if (template_name == "docs/index.html")
            page = renderer->render_docs_index_page(entry);
        else if (template_name == "versions.html")
            page = renderer->render_versions_page(entry);
        data["ul"] = page_chrome(renderer->render_titlebar(brand_of_project(entry)), page, "", "");
    }

    const auto text = render_template_file(file, data, "Failed to render " + url_path + "/" + template_name);
    if (!text) return;
    // The main page lies beside the project's folder and the others inside it: for "geom/kit",
    // index.html becomes geom/kit.html while versions.html becomes geom/kit/versions.html.
    const auto page = out_name == "index.html" ? output_subpath(url_path + ".html") : output_subpath(out_name, url_path);
    if (page) write_page(*page, *text);
}

}  // namespace Quillmark
