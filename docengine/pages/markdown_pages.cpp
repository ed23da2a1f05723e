// Licence and topic pages: templates of the site build whose body is Markdown that the site renders.
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"

#include <ostream>

namespace Quillmark {

namespace {

// Writes title_html as it stands, so callers escape it first. The include statements and the build
// stamp go straight to the stream because the template pass has to see them as live syntax. The
// body include opened here is matched by the closing one in write_markdown_body, so the sections
// belong between the two calls.
void write_head(std::ostream& out, bool blank_after_doctype, const std::string& title_html) {
    out << "<!DOCTYPE html>\n" << (blank_after_doctype ? "\n" : "")
        << "<html lang=\"en\">\n"
           "  <head>\n"
           "    {% include \"includes/head_content.html\" %}\n"
           "    <title>"
        << title_html
        << "</title>\n"
           "    <link href=\"/css/docs_{{ build.stamp }}.css\" rel=\"stylesheet\" />\n"
           "    <link href=\"/css/sidebar_docs_{{ build.stamp }}.css\" rel=\"stylesheet\" />\n"
           "  </head>\n"
           "  {% include \"__project__/docs/includes/doc_body_open.html\" %}\n";
}

// The page's title, in the form of the class and header pages' titles: a heading of level one to
// assistive technology.
void write_title_section(std::ostream& out, const std::string& html) {
    out << "        <section>\n"
           "          <div class=\"section_content vertical\">\n"
           "            <p class=\"page_heading\" role=\"heading\" aria-level=\"1\">"
        << html
        << "</p>\n"
           "          </div>\n"
           "        </section>\n";
}

// The html is not escaped here; each caller applies the escape that suits its text.
void write_lead_section(std::ostream& out, const std::string& html) {
    out << "        <section>\n"
           "          <div class=\"section_content vertical\">\n"
           "            <p>\n"
           "              "
        << html
        << "\n"
           "            </p>\n"
           "          </div>\n"
           "        </section>\n";
}

// markdown_value is a template expression, not Markdown: "version.license_md" becomes {{
// render_markdown(version.license_md) }}, which the template pass evaluates. Text from a
// configuration must not be passed here. This also ends the document, so it has to be the last
// write.
void write_markdown_body(std::ostream& out, const std::string& markdown_value) {
    out << "        <section>\n"
           "          <div id=\"markdown-section\" class=\"section_content\">\n"
           "            <div class=\"markdown-container\">\n"
           "              <div class=\"markdown-content\">\n"
           "{{ render_markdown("
        << markdown_value
        << ") }}\n"
           "              </div>\n"
           "            </div>\n"
           "          </div>\n"
           "        </section>\n"
           "  {% include \"__project__/docs/includes/doc_body_close.html\" %}\n"
           "</html>\n";
}

}  // namespace

// The name is escaped once and then reused, so it must not be escaped again below. With the name
// Foo and the version 1.2 the title reads "Foo Licensing - Foo 1.2".
bool ApiPageWriter::write_license_page(const std::string& path, const ProjectConfig& config) const {
    std::ofstream file;
    if (!open_page_file(logger, file, path)) return false;
    const std::string name = escape_plain_text(config.name);
    write_head(file, true, name + " Licensing - " + name + " " + escape_plain_text(config.version));
    write_title_section(file, name + " Licensing");
    // Without a licence name the sentence would have nothing to state, so the whole section is
    // left out.
    if (!config.license_name.empty())
        write_lead_section(file, "This version of " + name + " is licensed under <b>" +
                                     escape_plain_text(config.license_name) + "</b>.");
    write_markdown_body(file, "version.license_md");
    return close_page_file(logger, file, path);
}

// The topic's Markdown is not written into the page, which only refers to it by the template
// variable passed to write_markdown_body. The variable has to be defined when the template is
// rendered.
bool ApiPageWriter::write_topic_page(const std::string& path, const TopicConfig& topic,
                                     const ProjectConfig& config) const {
    std::ofstream file;
    if (!open_page_file(logger, file, path)) return false;
    // An empty title falls back to the label, so the page heading and the browser title agree in
    // both cases.
    const std::string& title = topic.title.empty() ? topic.label : topic.title;
    write_head(file, false,
               escape_plain_text(title) + " - " + escape_plain_text(config.name) + " " +
                   escape_plain_text(config.version));
    // The intro is HTML by design; only template syntax is defused.
    if (!topic.intro.empty()) write_lead_section(file, escape_template_syntax(topic.intro));
    write_markdown_body(file, "markdown");
    // The caller gets the outcome of closing the file, not merely of having opened it.
    return close_page_file(logger, file, path);
}

}  // namespace Quillmark
