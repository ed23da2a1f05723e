// Indenting line writer for generated pages, and the two escapes every page text goes through.
#pragma once

#include "common/text_escapes.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace Quillmark {

// escape_html (common/text_escapes.h) writes the five characters that end or open markup as entities.

// Pages are templates of the site build: openers of expressions, statements, comments and line statements
// are written as expressions that render them literally, so text can never become template code.
std::string escape_template_syntax(const std::string& text);

// Both escapes, for plain text from a configuration or manifest that goes into a page outside HtmlWriter.
std::string escape_plain_text(const std::string& text);

class HtmlWriter {
public:
    explicit HtmlWriter(std::ostream& out) : out(out) {}

    void write_line(const std::string& text);
    // For lines that must reach the template pass intact: include statements, the build stamp.
    void write_raw_line(const std::string& text);
    void open_tag(const std::string& tag, const std::string& attributes = {});
    void close_tag(const std::string& tag);
    // Inner HTML is HTML already; attributes and inner HTML are template-escaped, the tag is not.
    void write_element(const std::string& tag, const std::string& inner_html, const std::string& attributes = {});
    void write_include(const std::string& template_name);

    std::ostream& stream() { return out; }
    std::int32_t level = 0;

private:
    void write_indent();

    std::ostream& out;
    const std::string indent_unit = "  ";
};

}  // namespace Quillmark
