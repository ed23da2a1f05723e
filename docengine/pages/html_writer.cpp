/*
 * Writes indented HTML that a template engine reads afterwards, so text which looks like template
 * syntax is replaced by expressions that print it. Opening and closing tags move one shared
 * nesting level, which sets the indentation of the lines between them. Raw lines bypass the
 * replacement and carry real template directives.
 */
#include "docengine/pages/html_writer.h"

#include <set>

namespace Quillmark {

namespace {

bool is_void_element(const std::string& tag) {
    static const std::set<std::string> VOID_ELEMENTS = {"area", "base", "br",   "col",   "embed", "hr",    "img",
                                                        "input", "link", "meta", "param", "source", "track", "wbr"};
    return VOID_ELEMENTS.count(tag) != 0;
}

}  // namespace

// Replacing the first character is enough to break a pair: `{{x` becomes `{{ "{" }}{x`. Apply it
// once only, since a second run would escape the expressions it inserted.
std::string escape_template_syntax(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        bool line_start = i == 0 || text[i - 1] == '\n';
        if (c == '{' && (next == '{' || next == '%' || next == '#')) {
            out += "{{ \"{\" }}";
        } else if (c == '#' && line_start && next == '#') {
            out += "{{ \"#\" }}";
        } else {
            out += c;
        }
    }
    return out;
}

// Template escaping comes last, so HTML escaping can't alter the expressions it inserts.
std::string escape_plain_text(const std::string& text) { return escape_template_syntax(escape_html(text)); }

void HtmlWriter::write_indent() {
    for (std::int32_t i = 0; i < level; ++i) out << indent_unit;
}

void HtmlWriter::write_line(const std::string& text) {
    write_indent();
    out << escape_template_syntax(text) << '\n';
}

void HtmlWriter::write_raw_line(const std::string& text) {
    write_indent();
    out << text << '\n';
}

void HtmlWriter::open_tag(const std::string& tag, const std::string& attributes) {
    std::string line = "<" + tag;
    if (!attributes.empty()) line += " " + attributes;
    line += ">";
    write_line(line);
    ++level;
}

// The level drops before writing, which lines the end tag up with its start tag.
void HtmlWriter::close_tag(const std::string& tag) {
    --level;
    write_line("</" + tag + ">");
}

void HtmlWriter::write_element(const std::string& tag, const std::string& inner_html, const std::string& attributes) {
    write_indent();
    out << '<' << tag;
    if (!attributes.empty()) out << ' ' << escape_template_syntax(attributes);
    // A void element has no end tag, so inner_html is dropped.
    if (is_void_element(tag)) {
        out << ">\n";
        return;
    }
    out << '>' << escape_template_syntax(inner_html) << "</" << tag << ">\n";
}

// Written raw because write_line would turn the "{%" into plain text.
void HtmlWriter::write_include(const std::string& template_name) {
    write_raw_line("{% include \"" + template_name + "\" %}");
}

}  // namespace Quillmark
