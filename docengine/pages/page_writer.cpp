/*
 * Writes the parts that generated pages share and the api.json index. write_page_head opens the
 * html element and write_page_tail closes it, so a page's body belongs between the two calls on
 * the same writer.
 */
#include "docengine/pages/page_writer.h"

#include "docengine/pages/page_file.h"

namespace Quillmark {

void ApiPageWriter::write_page_head(HtmlWriter& out, const std::string& title) const {
    // The marker goes out before everything else, ahead of the doctype.
    out.stream() << GENERATED_PAGE_MARKER << '\n';
    out.stream() << "<!DOCTYPE html>\n";
    out.open_tag("html", "lang=\"en\"");
    out.open_tag("head");
    out.write_include("includes/head_content.html");
    out.write_element("title", title);
    // The braces are written as they stand; nothing here fills them in.
    out.write_raw_line("<link href=\"/css/docs_{{ build.stamp }}.css\" rel=\"stylesheet\">");
    out.write_raw_line("<link href=\"/css/sidebar_docs_{{ build.stamp }}.css\" rel=\"stylesheet\">");
    out.close_tag("head");
    out.write_include("__project__/docs/includes/doc_body_open.html");
}

void ApiPageWriter::write_page_tail(HtmlWriter& out) const {
    out.write_include("__project__/docs/includes/doc_body_close.html");
    out.close_tag("html");
}

bool ApiPageWriter::write_api_index(const std::string& output_dir, const std::vector<ApiIndexEntry>& entries,
                                    std::error_code* error) const {
    ordered_json index = ordered_json::array();
    for (const ApiIndexEntry& entry : entries) {
        ordered_json item = ordered_json::object();
        item["name"] = entry.name;
        item["kind"] = entry.kind;
        item["href"] = entry.href;
        // Optional keys are left out when empty, so a reader of the index must test for them.
        if (!entry.parent.empty()) item["parent"] = entry.parent;
        if (!entry.header.empty()) item["header"] = entry.header;
        if (!entry.group.empty()) item["group"] = entry.group;
        index.push_back(std::move(item));
    }
    return write_json_document(output_dir, "api.json", index, error);
}

}  // namespace Quillmark
