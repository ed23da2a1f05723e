// The reference page of one class or struct: public types, members, functions and their documentation.
#include "docengine/pages/comment_text.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"

#include <filesystem>

namespace Quillmark {

namespace {

// The capitalised words for the title and heading: a struct with is_template set gives "Struct
// Template", a plain class "Class".
std::string kind_word(const ClassInfo& info) {
    std::string word = info.is_struct ? "Struct" : "Class";
    if (info.is_template) word += " Template";
    return word;
}

// Names inside the class resolve to its own anchors and nested pages before anything of the same name elsewhere.
PageLinks page_links(const ClassInfo& info, const ClassPageContext& context, const ClassAnchors& anchors,
                     const std::string& path) {
    // Filled from the weakest claim to the strongest: each assignment overwrites an earlier one of
    // the same name, so an alias replaces an enum and a nested class replaces both. Enum and alias
    // anchors are matched by index, so the anchors must come from this same info.
    LinkMap own;
    for (std::size_t i = 0; i < info.enums.size(); ++i) own[info.enums[i].name] = "#" + anchors.enums[i];
    for (std::size_t i = 0; i < info.aliases.size(); ++i) own[info.aliases[i].name] = "#" + anchors.aliases[i];
    for (const ClassPageRef& nested : context.nested) own[nested.info->name] = nested.page;
    PageLinks links(context.links, std::move(own));
    links.scopes = class_scopes(info);
    links.specialisations = context.specialisation_links;
    // Only the last part of the path is kept: "out/api/vec.html" becomes "vec.html".
    links.page = std::filesystem::path(path).filename().string();
    return links;
}

using NamedLinks = std::vector<std::pair<std::string, std::string>>;

// A base that libclang resolved links to that very class, whatever other class shares its name.
NamedLinks base_links(const ClassInfo& info, const PageLinks& links) {
    // Keeps one entry per base in declaration order, also for a base without a link, whose empty
    // reference write_inheritance_row turns into plain text.
    NamedLinks names;
    for (std::size_t i = 0; i < info.bases.size(); ++i) {
        // base_targets may be shorter than bases, so a missing entry counts as an empty target.
        // The conditional yields a temporary string, which the const reference keeps alive until
        // the end of the loop body.
        const std::string& target = i < info.base_targets.size() ? info.base_targets[i] : std::string();
        // Without a resolved target the base is looked up by its written text, which is the weaker
        // match when several classes share a name.
        const std::string reference = target.empty() ? find_type_link(info.bases[i], links)
                                                     : find_whole_name_link(target, links);
        names.emplace_back(info.bases[i], reference);
    }
    return names;
}

// Names are passed on unescaped, since write_inheritance_row escapes them; escaping here as well
// would show "&lt;" on the page for a specialisation.
NamedLinks page_refs(const std::vector<ClassPageRef>& refs) {
    NamedLinks names;
    for (const ClassPageRef& ref : refs) names.emplace_back(ref.info->name, ref.page);
    return names;
}

// The title is escaped here, so callers hand over the raw name, such as "vec<3, T>".
void write_type_link_row(HtmlWriter& out, const ClassPageRef& type, const std::string& title) {
    out.open_tag("tr");
    out.write_element("td", class_kind_text(*type.info));
    out.write_element("td", page_link(type.page, escape_html(title)));
    out.close_tag("tr");
}

}  // namespace

// Writes the page from top to bottom: head, heading and include line, inheritance table, then the
// sections. The anchors and links are computed once and handed to each section that links, so that
// tables and documentation blocks agree on their targets. Returns false when the file can't be
// opened, before anything is written, and otherwise what closing it reports.
bool ApiPageWriter::write_class_page(const std::string& path, const ClassInfo& info, const ProjectConfig& config,
                                     const ClassPageContext& context) const {
    std::ofstream file;
    if (!open_page_file(logger, file, path)) return false;
    HtmlWriter out(file);

    // Escaped once for both the page title and the heading; the writes below must not escape it
    // again.
    const std::string qualified = escape_html(qualified_class_name(info));
    const std::string kind = kind_word(info);
    const ClassAnchors anchors = class_anchors(info);
    const PageLinks links = page_links(info, context, anchors, path);

    write_page_head(out, qualified + " " + kind + " - " + escape_html(config.name) + " " + escape_html(config.version));

    out.open_tag("section");
    out.open_tag("div", "class=\"section_content vertical\"");
    out.open_tag("p", "class=\"page_heading\" role=\"heading\" aria-level=\"1\"");
    out.write_line(qualified + " " + kind);
    out.close_tag("p");
    write_group_path(out, context.group_path);
    if (!info.template_decl.empty()) out.write_element("p", escape_html(info.template_decl), "class=\"template_decl\"");
    if (!context.include_path.empty()) {
        // The angle brackets are part of the escaped text, so they show on the page instead of
        // reading as a tag. The result is already HTML when it goes into the link or straight into
        // the include block.
        std::string target = escape_html("<" + context.include_path + ">");
        if (!context.header_page.empty()) target = plain_link(context.header_page, target);
        write_include_block(out, target);
    }
    // The same three sources feed the rows below, and a row without names writes nothing. This
    // test therefore keeps an empty table off the page of a class with no bases, no derived
    // classes and no enclosing scope.
    if (!info.bases.empty() || !context.derived.empty() || !info.scope.empty()) {
        out.open_tag("lumora-surface", "name=\"Inheritance Table\"");
        out.open_tag("table");
        if (!info.scope.empty()) write_inheritance_row(out, "Member Of:", {{info.scope, find_type_link(info.scope, links)}});
        write_inheritance_row(out, "Inherits:", base_links(info, links));
        write_inheritance_row(out, "Inherited By:", page_refs(context.derived));
        out.close_tag("table");
        out.close_tag("lumora-surface");
    }
    out.close_tag("div");
    out.close_tag("section");

    write_public_types(out, info, context.nested, anchors, links);
    if (!context.specialisations.empty()) {
        open_section(out, "Specialisations", "Specialisations");
        write_types_table(out, [&] {
            for (const ClassPageRef& type : context.specialisations) write_type_link_row(out, type, type.info->name);
        });
        close_section(out);
    }
    write_public_members(out, info, anchors, links);
    write_public_functions(out, info, anchors, links);
    write_detailed_description(out, info);
    write_member_variable_docs(out, info, anchors, links);
    write_member_function_docs(out, info, anchors, links);

    write_page_tail(out);
    return close_page_file(logger, file, path);
}

// One row of the table, or nothing for an empty list. Takes pairs of raw name and reference, and
// escapes the name itself.
void ApiPageWriter::write_inheritance_row(HtmlWriter& out, const std::string& label,
                                          const std::vector<std::pair<std::string, std::string>>& names) const {
    if (names.empty()) return;
    out.open_tag("tr");
    out.write_element("td", label);
    out.open_tag("td");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& reference = names[i].second;
        std::string text = escape_html(names[i].first);
        std::string line = reference.empty() ? text : plain_link(reference, text);
        // The comma belongs to the line of the name before it and the last name gets none: A, B
        // and C are written as "A,", "B," and "C".
        if (i + 1 < names.size()) line += ",";
        out.write_line(line);
    }
    out.close_tag("td");
    out.close_tag("tr");
}

void ApiPageWriter::write_public_types(HtmlWriter& out, const ClassInfo& info,
                                       const std::vector<ClassPageRef>& nested, const ClassAnchors& anchors,
                                       const PageLinks& links) const {
    // Returns before the section is opened, so that a class without types gets no bare heading;
    // the other section writers below do likewise, except the detailed description.
    if (nested.empty() && info.enums.empty() && info.aliases.empty()) return;
    open_section(out, "Public Types", "PublicTypes");
    if (!nested.empty())
        write_types_table(out, [&] {
            for (const ClassPageRef& type : nested) write_type_link_row(out, type, type.info->name);
        });
    // Uses the same anchors by the same index as page_links, which is what makes a type name
    // elsewhere on the page land on this block.
    for (std::size_t i = 0; i < info.enums.size(); ++i) write_enum_block(out, info.enums[i], anchors.enums[i], links);
    for (std::size_t i = 0; i < info.aliases.size(); ++i)
        write_alias_block(out, info.aliases[i], anchors.aliases[i], links);
    close_section(out);
}

void ApiPageWriter::write_public_members(HtmlWriter& out, const ClassInfo& info, const ClassAnchors& anchors,
                                         const PageLinks& links) const {
    // The anchors are indexed by position in this filtered list, not in info.fields. A private
    // field before a public one must not shift the index, so both field sections start from
    // public_fields.
    const auto fields = public_fields(info);
    if (fields.empty()) return;
    open_section(out, "Public Members", "PublicMembers");
    out.open_tag("lumora-surface", "name=\"Members Table\"");
    out.open_tag("table", "class=\"func_table\"");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& field = *fields[i];
        std::string name = escape_html(field.name);
        // A field links to its documentation only if its comment still has text after cleaning.
        // write_member_variable_docs applies the same test before writing a block, so the two must
        // change together or links would lead nowhere.
        std::string cell = clean_comment(field.comment).empty() ? name_fragment(name) : member_link(anchors.fields[i], name);
        out.open_tag("tr");
        out.write_element("td", (field.is_static ? "static " : "") + link_type_names(field.type, links));
        out.write_element("td", cell + initializer_suffix(field.default_value));
        out.close_tag("tr");
    }
    out.close_tag("table");
    out.close_tag("lumora-surface");
    close_section(out);
}

void ApiPageWriter::write_public_functions(HtmlWriter& out, const ClassInfo& info, const ClassAnchors& anchors,
                                           const PageLinks& links) const {
    // As with fields, i counts public methods, and write_member_function_docs walks the same list
    // with the same anchors.
    const auto methods = public_methods(info);
    if (methods.empty()) return;
    open_section(out, "Public Functions", "PublicFunctions");
    out.open_tag("lumora-surface", "name=\"Functions Table\"");
    out.open_tag("table", "class=\"func_table\"");
    for (std::size_t i = 0; i < methods.size(); ++i) write_function_row(out, *methods[i], anchors.methods[i], links);
    out.close_tag("table");
    out.close_tag("lumora-surface");
    close_section(out);
}

// The section is written even for a class without a comment, with a fixed sentence in its place.
void ApiPageWriter::write_detailed_description(HtmlWriter& out, const ClassInfo& info) const {
    open_section(out, "Detailed Description", "DetailedDescription");
    if (!clean_comment(info.comment).empty()) {
        out.open_tag("div", "class=\"markdown-container\"");
        write_description(out, info.comment, false);
        out.close_tag("div");
    } else {
        out.write_element("p", "No description available.");
    }
    close_section(out);
}

void ApiPageWriter::write_member_variable_docs(HtmlWriter& out, const ClassInfo& info, const ClassAnchors& anchors,
                                               const PageLinks& links) const {
    const auto fields = public_fields(info);
    bool any_documented = false;
    // Looks through the fields first because the heading must come before the blocks: with
    // comments on none of them, the section is left out altogether.
    for (const FieldInfo* field : fields) any_documented = any_documented || !clean_comment(field->comment).empty();
    if (!any_documented) return;
    open_section(out, "Member Variable Documentation", "");
    // Skipped fields still advance i, so with only the third field documented its block gets
    // anchors.fields[2], the one its table row links to.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!clean_comment(fields[i]->comment).empty()) write_variable_block(out, *fields[i], anchors.fields[i], links);
    close_section(out);
}

void ApiPageWriter::write_member_function_docs(HtmlWriter& out, const ClassInfo& info, const ClassAnchors& anchors,
                                               const PageLinks& links) const {
    const auto methods = public_methods(info);
    // Unlike variables, functions get a block whether or not they have a comment, so only an empty
    // list drops the section.
    if (methods.empty()) return;
    open_section(out, "Member Function Documentation", "");
    for (std::size_t i = 0; i < methods.size(); ++i) write_function_block(out, *methods[i], anchors.methods[i], links);
    close_section(out);
}

}  // namespace Quillmark
