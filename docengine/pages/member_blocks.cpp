// Section frames and member definition blocks that class and header pages share.
#include "docengine/pages/comment_text.h"
#include "docengine/pages/page_writer.h"
#include "markdown/markdown.h"

namespace Quillmark {

namespace {

// The break puts the template line above the declaration; an empty declaration adds nothing, so
// other members get no blank line.
std::string template_prefix(const std::string& template_decl) {
    return template_decl.empty() ? std::string() : escape_html(template_decl) + "<br>";
}

// Takes finished HTML, so names and types have to be escaped before they get here.
void write_member_heading(HtmlWriter& out, const std::string& heading_html) {
    out.open_tag("lumora-surface",
                 "name=\"Function Component Header\" class=\"member_def_component member_def_component_top\"");
    out.open_tag("p", "class=\"member_def_heading\"");
    out.write_line(heading_html);
    out.close_tag("p");
    out.close_tag("lumora-surface");
}

// The frame of one member: heading component, then a body that the caller fills.
template <class Body>
void write_member_block(HtmlWriter& out, const std::string& anchor, const std::string& heading_html, Body&& body) {
    // This id is what member_link points at. Both escape the anchor themselves, so callers pass it
    // raw and must use the same one for the row and the block.
    out.open_tag("div", "class=\"member_def\" id=\"" + escape_html(anchor) + "\"");
    write_member_heading(out, heading_html);
    out.open_tag("lumora-surface",
                 "name=\"Function Component Body\" class=\"member_def_component member_def_component_bottom\"");
    // The body runs while the second component is open, so it has to close every tag it opens.
    body();
    out.close_tag("lumora-surface");
    out.close_tag("div");
}

// What follows the parameter list: the ref-qualifier, which tells `get() &` from `get() &&`, and "= delete" for a
// deleted function, which is listed like the others and reads as what it is.
std::string after_parameters(const FunctionInfo& info) {
    // Each part brings its own leading space, so the result can follow the closing parenthesis
    // directly. A deleted function with the qualifier & ends in " &amp; = delete".
    return (info.ref_qualifier.empty() ? "" : " " + escape_html(info.ref_qualifier)) +
           (info.is_deleted ? " = delete" : "");
}

// Goes over the values twice: the first pass decides which optional columns exist, the second
// writes the rows. Header and rows test the same two flags, which keeps the number of cells equal
// in every row.
void write_enum_values(HtmlWriter& out, const EnumInfo& info) {
    bool has_value = false;
    bool has_description = false;
    for (const EnumValue& value : info.values) {
        if (!value.value.empty()) has_value = true;
        // Tests the cleaned comment, the same text that the cell is made from, so a comment that
        // cleans down to nothing does not bring in the column.
        if (!clean_comment(value.comment).empty()) has_description = true;
    }
    out.open_tag("table", "class=\"enum_values\"");
    out.open_tag("tr");
    out.write_element("th", "Constant");
    if (has_value) out.write_element("th", "Value");
    if (has_description) out.write_element("th", "Description");
    out.close_tag("tr");
    for (const EnumValue& value : info.values) {
        out.open_tag("tr");
        out.write_element("td", "<code>" + escape_html(value.name) + "</code>");
        // Once one value is given, every row needs this cell. For A = 1 and a plain B, the row of
        // B gets an empty one.
        if (has_value)
            out.write_element("td",
                              value.value.empty() ? std::string() : "<code>" + escape_html(value.value) + "</code>");
        if (has_description) out.write_element("td", inline_text_to_html(clean_comment(value.comment)));
        out.close_tag("tr");
    }
    out.close_tag("table");
}

}  // namespace

// Leaves the section and its div open, so close_section has to follow once the content is written.
// The heading is taken as HTML and the id is inserted without escape_html, so callers pass both
// ready for use.
void ApiPageWriter::open_section(HtmlWriter& out, const std::string& heading, const std::string& id) const {
    out.open_tag("section");
    out.open_tag("div", "class=\"section_content vertical\"");
    std::string attributes = "class=\"section_heading\"";
    if (!id.empty()) attributes += " id=\"" + id + "\"";
    out.write_element("p", heading, attributes);
}

// Closes in reverse order what open_section left open; the heading was already complete.
void ApiPageWriter::close_section(HtmlWriter& out) const {
    out.close_tag("div");
    out.close_tag("section");
}

// The names Core and IO give "Core &rsaquo; IO". The separator is added outside escape_html, which
// would otherwise turn its ampersand into text.
void ApiPageWriter::write_group_path(HtmlWriter& out, const std::vector<std::string>& group_path) const {
    if (group_path.empty()) return;
    std::string text;
    for (const std::string& name : group_path) {
        if (!text.empty()) text += " &rsaquo; ";
        text += escape_html(name);
    }
    out.write_element("p", text, "class=\"page_group\"");
}

// Whether there is a description is decided on the cleaned comment. When it is empty, the
// placeholder appears unless the caller suppresses it because the block shows something else.
void ApiPageWriter::write_description(HtmlWriter& out, const std::string& raw_comment,
                                      bool suppress_placeholder) const {
    std::string cleaned = clean_comment(raw_comment);
    if (!cleaned.empty())
        out.write_element("div", "\n" + comment_description_html(cleaned), "class=\"markdown-content\"");
    else if (!suppress_placeholder)
        out.write_element("p", "No description available.");
}

// The excluded reference is "#" plus the raw anchor, the link to this very block. Without that,
// the error in detail::error could link back to the alias being defined.
void ApiPageWriter::write_alias_block(HtmlWriter& out, const AliasInfo& info, const std::string& anchor,
                                      const PageLinks& links) const {
    // `using error = detail::error` names another type than itself.
    std::string heading = template_prefix(info.template_decl) + "using " + name_fragment(escape_html(info.name)) +
                          " = " + link_type_names(info.target, links.excluding("#" + anchor));
    write_member_block(out, anchor, heading, [&] { write_description(out, info.comment, false); });
}

// A scoped enum Color over int is headed "enum class Color : int"; without an underlying type the
// colon is dropped too.
void ApiPageWriter::write_enum_block(HtmlWriter& out, const EnumInfo& info, const std::string& anchor,
                                     const PageLinks& links) const {
    std::string heading = (info.is_scoped ? "enum class " : "enum ") + name_fragment(escape_html(info.name));
    if (!info.underlying_type.empty()) heading += " : " + link_type_names(info.underlying_type, links);
    write_member_block(out, anchor, heading, [&] {
        // A table of values already tells the reader something, so the placeholder appears only
        // when there are neither values nor a comment.
        write_description(out, info.comment, !info.values.empty());
        if (!info.values.empty()) write_enum_values(out, info);
    });
}

// The initializer suffix is joined straight to the name, so any space before it has to come from
// initializer_suffix.
void ApiPageWriter::write_variable_block(HtmlWriter& out, const FieldInfo& info, const std::string& anchor,
                                         const PageLinks& links) const {
    std::string heading = (info.is_static ? "static " : "") + link_type_names(info.type, links) + " " +
                          name_fragment(escape_html(info.name)) + initializer_suffix(info.default_value);
    write_member_block(out, anchor, heading, [&] { write_description(out, info.comment, false); });
}

// Builds the heading in the order of a declaration: template line, return type, name, parameters,
// then qualifier and deletion. The type text is passed on unescaped to link_type_names, while the
// name is escaped here.
void ApiPageWriter::write_function_block(HtmlWriter& out, const FunctionInfo& info, const std::string& anchor,
                                         const PageLinks& links) const {
    std::string heading = template_prefix(info.template_decl);
    // Constructors, destructors and conversion functions ("operator bool") have no return type to show.
    if (!info.is_constructor && !info.is_destructor && !info.return_type.empty())
        heading += link_type_names(info.return_type, links) + " ";
    heading += name_fragment(escape_html(info.name)) + "(" + format_parameters(info.params, links) + ")" +
               after_parameters(info);
    write_member_block(out, anchor, heading, [&] { write_description(out, info.comment, false); });
}

// Writes the short form of a function, whose name links to the full block with the same anchor.
// The template declaration is left to that block.
void ApiPageWriter::write_function_row(HtmlWriter& out, const FunctionInfo& info, const std::string& anchor,
                                       const PageLinks& links) const {
    out.open_tag("tr");
    // This is the reverse of the test in write_function_block, so the two must change together.
    // The empty cell keeps the name in the second column.
    if (info.is_constructor || info.is_destructor || info.return_type.empty()) {
        out.write_element("td", "");
    } else {
        out.open_tag("td");
        out.write_line(link_type_names(info.return_type, links));
        out.close_tag("td");
    }
    out.open_tag("td");
    out.write_line(member_link(anchor, escape_html(info.name)) + "(" + format_parameters(info.params, links) + ")" +
                   after_parameters(info));
    out.close_tag("td");
    out.close_tag("tr");
}

// Like the link helpers below, takes the name as HTML. Callers escape it exactly once, or entities
// would show up as text.
std::string name_fragment(const std::string& name_html) { return "<b class=\"hl_member_name\">" + name_html + "</b>"; }

// Adds the "#" itself, so the anchor run gives href="#run".
std::string member_link(const std::string& anchor, const std::string& name_html) {
    return "<a class=\"page_link hl_member_name\" href=\"#" + escape_html(anchor) + "\">" + name_html + "</a>";
}

// Unlike member_link, takes the complete reference and adds no "#", so it can lead to another
// page.
std::string page_link(const std::string& reference, const std::string& name_html) {
    return "<a class=\"page_link hl_member_name\" href=\"" + escape_html(reference) + "\">" + name_html + "</a>";
}

// Differs from page_link only in lacking the member name class.
std::string plain_link(const std::string& reference, const std::string& name_html) {
    return "<a class=\"page_link\" href=\"" + escape_html(reference) + "\">" + name_html + "</a>";
}

// The result is HTML: a struct declared with template <class T> gives "template &lt;class T&gt;
// struct".
std::string class_kind_text(const ClassInfo& info) {
    std::string word = info.is_struct ? "struct" : "class";
    return info.is_template ? escape_html(info.template_decl) + " " + word : word;
}

// The target is inserted as HTML, so a header in angle brackets has to arrive with them escaped.
void write_include_block(HtmlWriter& out, const std::string& target_html) {
    out.open_tag("lumora-surface", "name=\"Include\" id=\"include_statement\"");
    out.open_tag("span");
    out.write_line("#include " + target_html);
    out.close_tag("span");
    out.close_tag("lumora-surface");
}

// An int named a with the default 1, followed by an unnamed char, gives "int a = 1, char". Name
// and default bring their own leading text, so a missing one leaves no gap. The parentheses are
// the caller's, and an empty list gives an empty string.
std::string format_parameters(const std::vector<ParamInfo>& params, const PageLinks& links) {
    std::string out;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParamInfo& param = params[i];
        if (i > 0) out += ", ";
        out += link_type_names(param.type, links);
        if (!param.name.empty()) out += " " + escape_html(param.name);
        if (!param.default_value.empty()) out += " = " + escape_html(param.default_value);
    }
    return out;
}

}  // namespace Quillmark
