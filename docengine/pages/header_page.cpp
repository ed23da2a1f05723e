// The reference page of one header: its classes, type aliases, enums and free functions.
#include "docengine/pages/comment_text.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"

#include <filesystem>

namespace Quillmark {

// Writes the page from top to bottom in two rounds: summary tables first, then the full
// documentation of aliases, enums and functions that the tables point to. A kind the header lacks
// gets no section in either round. Returns false at once when the file can't be opened; otherwise
// the result is that of closing it.
bool ApiPageWriter::write_header_page(const std::string& path, const HeaderInfo& info, const ProjectConfig& config,
                                      const HeaderPageContext& context) const {
    std::ofstream file;
    if (!open_page_file(logger, file, path)) return false;
    HtmlWriter out(file);

    // Computed once and used by both rounds: entry i of an anchor list belongs to entry i of the
    // matching list in info, so a table row and its documentation block share one anchor.
    // Reordering or filtering one list alone would send links to the wrong block.
    const HeaderAnchors anchors = header_anchors(info);
    // Already escaped here, so the title and heading below use it as it is; escaping it again
    // would show the entities as text.
    const std::string display = escape_html(context.display_name);
    PageLinks links(context.links);
    links.specialisations = context.specialisation_links;
    // The file name alone, without its directories: for "out/api/a.html" it is "a.html".
    links.page = std::filesystem::path(path).filename().string();

    write_page_head(out, display + " Header - " + escape_html(config.name) + " " + escape_html(config.version));

    out.open_tag("section");
    out.open_tag("div", "class=\"section_content vertical\"");
    out.open_tag("p", "class=\"page_heading\" role=\"heading\" aria-level=\"1\"");
    out.write_line(display + " Header");
    out.close_tag("p");
    write_group_path(out, context.group_path);
    // The angle brackets are added before escaping, so they show as text instead of being read as
    // a tag.
    if (!context.include_path.empty()) write_include_block(out, escape_html("<" + context.include_path + ">"));
    out.close_tag("div");
    out.close_tag("section");

    // Classes come from the context and link to the page named in each entry, while the aliases
    // and enums below link to anchors within this page.
    if (!context.classes.empty()) {
        open_section(out, "Types", "Types");
        write_types_table(out, [&] {
            for (const ClassPageRef& type : context.classes)
                write_type_row(out, class_kind_text(*type.info), type.page, type.info->name, type.info->comment);
        });
        close_section(out);
    }
    if (!info.aliases.empty()) {
        open_section(out, "Type Aliases", "TypeAliases");
        write_types_table(out, [&] {
            for (std::size_t i = 0; i < info.aliases.size(); ++i)
                write_type_row(out, "using", "#" + anchors.aliases[i], info.aliases[i].name, info.aliases[i].comment);
        });
        close_section(out);
    }
    if (!info.enums.empty()) {
        open_section(out, "Enums", "Enums");
        write_types_table(out, [&] {
            for (std::size_t i = 0; i < info.enums.size(); ++i)
                write_type_row(out, info.enums[i].is_scoped ? "enum class" : "enum", "#" + anchors.enums[i],
                               info.enums[i].name, info.enums[i].comment);
        });
        close_section(out);
    }
    if (!info.functions.empty()) {
        open_section(out, "Functions", "Functions");
        out.open_tag("lumora-surface", "name=\"Functions Table\"");
        out.open_tag("table", "class=\"func_table\"");
        for (std::size_t i = 0; i < info.functions.size(); ++i)
            write_function_row(out, info.functions[i], anchors.functions[i], links);
        out.close_tag("table");
        out.close_tag("lumora-surface");
        close_section(out);
    }
    if (!info.aliases.empty()) {
        open_section(out, "Type Alias Documentation", "");
        for (std::size_t i = 0; i < info.aliases.size(); ++i)
            write_alias_block(out, info.aliases[i], anchors.aliases[i], links);
        close_section(out);
    }
    if (!info.enums.empty()) {
        open_section(out, "Enum Documentation", "");
        for (std::size_t i = 0; i < info.enums.size(); ++i) write_enum_block(out, info.enums[i], anchors.enums[i], links);
        close_section(out);
    }
    if (!info.functions.empty()) {
        open_section(out, "Function Documentation", "");
        for (std::size_t i = 0; i < info.functions.size(); ++i)
            write_function_block(out, info.functions[i], anchors.functions[i], links);
        close_section(out);
    }

    write_page_tail(out);
    return close_page_file(logger, file, path);
}

// kind_html and reference are handed on as given, while the name is escaped here, so callers pass
// it raw. The comment is raw too: comment_brief strips its markers and reduces it to its first
// paragraph.
void ApiPageWriter::write_type_row(HtmlWriter& out, const std::string& kind_html, const std::string& reference,
                                   const std::string& name, const std::string& comment) const {
    out.open_tag("tr");
    out.write_element("td", kind_html);
    out.write_element("td", page_link(reference, escape_html(name)));
    out.write_element("td", comment_brief(comment));
    out.close_tag("tr");
}

}  // namespace Quillmark
