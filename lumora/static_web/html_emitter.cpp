// HTML per node kind: one element per node with its generated class, the hooks the site's script reads,
// inline SVG for icons and tinted images, and comments for the kinds a static page cannot show.
#include <initializer_list>
#include <string_view>

#include "common/text_escapes.h"
#include "lumora/static_web/html_text.h"
#include "lumora/static_web/static_web_emitter.h"

namespace Lumora {

namespace {

// Appends the pieces without building a temporary text for every "+".
void put(std::string& out, std::initializer_list<std::string_view> pieces) {
    // The pieces are views. Temporary strings made inside the call's braces live until the whole
    // expression ends, so they are still there when they are appended.
    for (std::string_view piece : pieces) out.append(piece);
}

}  // namespace

std::string StaticWebEmitter::emit_html(const RenderNode& root) {
    std::string out;
    // One walk writes the HTML and also fills class_by_path_ and markdown_used_, so both are
    // complete for this tree only after it.
    emit_node(root, out);
    return out;
}

DeclarationList StaticWebEmitter::label_declarations(const RenderNode& node) const {
    DeclarationList out;
    const RenderProps& p = node.props;
    // A label gets text declarations alone, since box and size belong to the element around it.
    // Its default size is 18, while a Text node falls back to 28.
    text_declarations(p.text_color, p.font_size > 0 ? p.font_size : 18, p.font_weight, p.font_family, out);
    return out;
}

void StaticWebEmitter::emit_node(const RenderNode& node, std::string& out) { emit_named(node, node.name, out); }

// The name passed in only feeds the generated classes. List items share one name this way, while
// node.path still tells the nodes apart.
void StaticWebEmitter::emit_named(const RenderNode& node, const std::string& name, std::string& out) {
    const RenderProps& p = node.props;
    const std::string& prefix = config_.class_prefix;
    const bool modal = p.overlay == "Modal";
    // This wrapper is closed after the switch, so each case must leave by break; a return in
    // between would lose the closing tag.
    if (modal)
        put(out, {"<div class=\"", prefix, "-backdrop ", prefix, "-hidden\" data-ul-dialog=\"",
                  escape_html_attribute(node.path), "\">\n"});
    // The leading space lets the text be added straight after the class name.
    const std::string hidden = config_.hidden_paths.count(node.path) ? " " + prefix + "-hidden" : std::string();
    const std::string id = p.anchor.empty() ? std::string() : " id=\"" + escape_html_attribute(p.anchor) + '"';
    // A lambda, so that a class is registered only for kinds that become elements; the skipped
    // kinds write a comment and leave no rule behind.
    auto register_node = [&] { return class_by_path_[node.path] = register_class(name, node_declarations(node)); };
    auto skipped = [&](const char* word) {
        put(out, {"<!-- ", prefix, ":skipped ", word, " \"", escape_html_attribute(node.name), "\" -->\n"});
    };

    switch (node.kind) {
    case NodeKind::Text: {
        const std::string cls = register_node();
        const std::string tag = choose_tag(p.tag, "span");
        put(out, {"<", tag, " class=\"", cls, hidden, "\"", id, ">", escape_html_text(node.text), "</", tag, ">\n"});
        break;
    }
    case NodeKind::Icon: {
        // A masked icon is painted by the mask in its class, so its span stays empty. Other icons
        // carry their SVG inside the span.
        const std::string svg = icon_is_masked(node) ? std::string() : inline_icon_svg(p.source, p.text_color);
        put(out, {"<span class=\"", register_node(), hidden, "\">", svg, "</span>\n"});
        break;
    }
    case NodeKind::Editor: skipped("editor"); break;
    case NodeKind::QR: skipped("qr"); break;
    case NodeKind::ComboBox: skipped("combobox"); break;
    case NodeKind::Image: {
        const std::string cls = register_node();
        const std::string svg =
            is_svg_image(node) ? inline_image_svg(p.media_source, p.text_color, p.fit) : std::string();
        // An empty result means there is no SVG to inline, and the image is written as an ordinary
        // img element.
        if (!svg.empty())
            put(out, {"<span class=\"", cls, hidden, "\">", svg, "</span>\n"});
        else
            put(out, {"<img class=\"", cls, hidden, "\" src=\"",
                      escape_html_attribute(Quillmark::safe_url(p.media_source, true)), "\" alt=\"\">\n"});
        break;
    }
    case NodeKind::Video: {
        put(out,
            {"<video class=\"", register_node(), hidden, "\" src=\"", escape_html_attribute(p.media_source), "\""});
        // These are boolean attributes: their mere presence switches them on, so a false value
        // must write nothing.
        if (p.controls) out += " controls";
        if (p.autoplay) out += " autoplay";
        if (p.loop) out += " loop";
        if (p.muted) out += " muted";
        out += " playsinline></video>\n";
        break;
    }
    case NodeKind::Markdown: {
        markdown_used_ = true;
        // Browsers do not run a script of this type, and they do not decode character references
        // inside it. The Markdown therefore goes through script_block_text and not through the
        // HTML escape.
        put(out, {"<div class=\"lmd ", register_node(), hidden, "\"><script type=\"text/markdown\">",
                  script_block_text(node.text), "</script></div>\n"});
        break;
    }
    case NodeKind::Host: {
        // Pages hand ready HTML fragments to Host nodes.
        const std::string cls = register_node();
        const std::string tag = choose_tag(p.tag, "div");
        // The text is written unescaped, so it must already be markup. Children of a Host node are
        // not visited.
        put(out, {"<", tag, " class=\"", cls, hidden, "\"", id, ">\n", node.text, "\n</", tag, ">\n"});
        break;
    }
    default: {
        const std::string cls = register_node();
        // A Link is an "a" element whatever its tag says.
        const std::string tag = node.kind == NodeKind::Link ? "a" : choose_tag(p.tag, "div");
        put(out, {"<", tag, " class=\"", cls, hidden, "\"", id});
        if (node.kind == NodeKind::Link && !p.href.empty())
            put(out, {" href=\"", escape_html_attribute(Quillmark::safe_url(p.href, false)), "\""});
        if (node.kind == NodeKind::Button || node.kind == NodeKind::CheckBox) {
            put(out, {" data-ul=\"", escape_html_attribute(node.path), "\""});
            // The exact "dialog:close" has to be tested first, because it also starts with
            // "dialog:". With "dialog:settings", the seven characters of the prefix are cut and
            // data-ul-open becomes "settings".
            if (p.intent == "dialog:close")
                out += " data-ul-close=\"\"";
            else if (p.intent.rfind("dialog:", 0) == 0)
                put(out, {" data-ul-open=\"", escape_html_attribute(p.intent.substr(7)), "\""});
        }
        out += ">\n";
        if (!node.text.empty()) {
            const std::string label = register_class(name + " Label", label_declarations(node));
            // The added \x01 keeps the label's entry apart from the node's own entry in the same
            // map.
            class_by_path_[node.path + '\x01'] = label;
            put(out, {"<span class=\"", label, "\">", escape_html_text(node.text), "</span>\n"});
        }
        // A list's items are named after their entries; their class is the list's, so that the stylesheet
        // does not grow with the entries.
        if (p.bind.rfind("List:", 0) == 0) {
            const std::string item = node.name + " Item";
            const std::string separator = node.name + " Separator";
            for (const RenderNode& child : node.children) {
                const std::string& id = child.name;
                // The size test comes first, since size() - 4 would wrap around on a shorter name.
                // In a list named "Menu", a child "a:sep" is registered as "Menu Separator" and a
                // child "a" as "Menu Item".
                const bool is_separator = id.size() >= 4 && id.compare(id.size() - 4, 4, ":sep") == 0;
                emit_named(child, is_separator ? separator : item, out);
            }
        } else {
            for (const RenderNode& child : node.children) emit_node(child, out);
        }
        put(out, {"</", tag, ">\n"});
        break;
    }
    }
    if (modal) out += "</div>\n";
}

}  // namespace Lumora
