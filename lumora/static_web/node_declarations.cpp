// CSS declarations of a node: flexbox layout, the box, text, sizing inside the parent, transforms, media.
#include "lumora/static_web/node_declarations.h"

#include "lumora/static_web/css_values.h"

namespace Lumora {

namespace {

void margin_declaration(const RenderProps& p, DeclarationList& out) {
    // One side that is not 0 writes all four, in CSS order from the top clockwise: a top margin of
    // 8 gives "margin: 8px 0px 0px 0px".
    if (p.margin_top == 0 && p.margin_right == 0 && p.margin_bottom == 0 && p.margin_left == 0) return;
    out.push_back("margin: " + format_css_length(p.margin_top) + ' ' + format_css_length(p.margin_right) + ' ' +
                  format_css_length(p.margin_bottom) + ' ' + format_css_length(p.margin_left));
}

void growth_declaration(const RenderProps& p, DeclarationList& out) {
    if (p.grow > 0) out.push_back("flex-grow: " + format_css_number(p.grow));
}

// Returns whether a radius was written, which the image case uses to decide on clipping. The order
// is CSS's own, clockwise from the top left.
bool radius_declaration(const RenderProps& p, DeclarationList& out) {
    if (p.radius_top_left == 0 && p.radius_top_right == 0 && p.radius_bottom_right == 0 && p.radius_bottom_left == 0)
        return false;
    out.push_back("border-radius: " + format_css_length(p.radius_top_left) + ' ' +
                  format_css_length(p.radius_top_right) + ' ' + format_css_length(p.radius_bottom_right) + ' ' +
                  format_css_length(p.radius_bottom_left));
    return true;
}

void transform_declaration(const RenderProps& p, DeclarationList& out) {
    std::string transform = transform_declarations(p);
    if (!transform.empty()) out.push_back("transform: " + transform);
}

void opacity_declaration(const RenderProps& p, DeclarationList& out) {
    // 1 is the CSS default and needs no declaration.
    if (p.opacity < 1) out.push_back("opacity: " + format_css_number(p.opacity));
}

// A plain colour that is fully transparent paints nothing.
void fill_background(const StaticWebEmitter& emitter, const RenderProps& p, DeclarationList& out) {
    if (p.fill.empty()) return;
    // Transparency is judged by the node's own text, before the colour map, so a transparent
    // colour is left out even when the map has an entry for it.
    if (p.fill_is_gradient)
        out.push_back("background: " + emitter.css_gradient(p.fill));
    else if (!is_transparent_colour(p.fill))
        out.push_back("background: " + emitter.css_colour(p.fill));
}

}  // namespace

void flex_declarations(const RenderProps& p, DeclarationList& out) {
    out.emplace_back("display: flex");
    const std::string& d = p.layout_direction;
    // In this chain and the two below, an empty or unknown value takes the last branch: column,
    // centred on both axes.
    out.emplace_back(d == "Row"              ? "flex-direction: row"
                     : d == "Row-Reverse"    ? "flex-direction: row-reverse"
                     : d == "Column-Reverse" ? "flex-direction: column-reverse"
                                             : "flex-direction: column");
    const std::string& a = p.layout_align;
    out.emplace_back(a == "Start"     ? "align-items: flex-start"
                     : a == "End"     ? "align-items: flex-end"
                     : a == "Stretch" ? "align-items: stretch"
                                      : "align-items: center");
    const std::string& j = p.layout_justify;
    out.emplace_back(j == "Start" ? "justify-content: flex-start"
                     : j == "End" ? "justify-content: flex-end"
                                  : "justify-content: center");
    if (p.spacing != 0) out.push_back("gap: " + format_css_length(p.spacing));
    // A flex item does not shrink below its content by default. A minimum of 0 lets a growing box
    // become smaller than its content, which it must be for the content to scroll inside it.
    if (p.grow > 0) {
        out.push_back("min-width: 0");
        out.push_back("min-height: 0");
    }
    if (p.layout_scroll == "Vertical" || p.layout_scroll == "Both") out.push_back("overflow-y: auto");
    if (p.layout_scroll == "Horizontal" || p.layout_scroll == "Both") out.push_back("overflow-x: auto");
}

void child_size_declarations(const RenderProps& p, DeclarationList& out) {
    margin_declaration(p, out);
    growth_declaration(p, out);
    // A fixed width wins over a maximum. With only a maximum of 600, the node is 400px wide in a
    // 400px parent and 600px wide in a 900px one.
    if (p.width != 0) {
        out.push_back("width: " + format_css_length(p.width));
    } else if (p.max_width != 0) {
        out.push_back("width: 100%");
        out.push_back("max-width: " + format_css_length(p.max_width));
    }
    if (p.height != 0) {
        out.push_back("height: " + format_css_length(p.height));
        // Without this, a full flex column could press the node below its fixed height. With no
        // height set, a shrink of 0 has to be written, because the CSS default is 1.
        out.push_back("flex-shrink: 0");
    } else if (p.shrink == 0) {
        out.push_back("flex-shrink: 0");
    }
    transform_declaration(p, out);
    opacity_declaration(p, out);
}

std::string transform_declarations(const RenderProps& p) {
    std::string value;
    auto append = [&value](const std::string& part) { value += (value.empty() ? "" : " ") + part; };
    // Offsets are fractions of the node's own size, which is what a percentage in translate refers
    // to: 0.5 becomes "translateY(50%)".
    if (p.offset_y != 0) append("translateY(" + format_css_number(p.offset_y * 100) + "%)");
    if (p.offset_x != 0) append("translateX(" + format_css_number(p.offset_x * 100) + "%)");
    // The rotation stays last, so that the offsets move along the unrotated axes; placed first, it
    // would turn their direction as well.
    if (p.rotation != 0) append("rotate(" + format_css_number(p.rotation) + "deg)");
    return value;
}

void StaticWebEmitter::box_declarations(const RenderProps& p, DeclarationList& out) const {
    // Width and height then include padding and border, so neither makes a sized node larger.
    out.push_back("box-sizing: border-box");
    radius_declaration(p, out);
    if (p.padding_top != 0 || p.padding_right != 0 || p.padding_bottom != 0 || p.padding_left != 0)
        out.push_back("padding: " + format_css_length(p.padding_top) + ' ' + format_css_length(p.padding_right) + ' ' +
                      format_css_length(p.padding_bottom) + ' ' + format_css_length(p.padding_left));
    if (p.border_thickness > 0 && !p.border_fill.empty()) {
        // The border's paint shows through a transparent border from the lower background layer.
        out.push_back("border: " + format_css_length(p.border_thickness) + " solid transparent");
        // The first layer listed lies on top, so the fill has to come before the border's paint.
        out.push_back("background: " + background_layer(p.fill, p.fill_is_gradient) + " padding-box, " +
                      background_layer(p.border_fill, p.border_is_gradient) + " border-box");
    } else {
        fill_background(*this, p, out);
    }
}

void StaticWebEmitter::text_declarations(const std::string& colour, double size, double weight,
                                         const std::string& family, DeclarationList& out) const {
    // Line breaks in the text are kept, while runs of spaces collapse.
    out.push_back("white-space: pre-line");
    out.push_back("font-size: " + format_css_length(size));
    // Without a colour, the text inherits the one around it.
    if (!colour.empty()) out.push_back("color: " + css_colour(colour));
    if (weight > 0) out.push_back("font-weight: " + format_css_number(weight));
    if (!family.empty())
        out.push_back("font-family: " + (family == "monospace"
                                             ? std::string("ui-monospace, SFMono-Regular, Menlo, Consolas, monospace")
                                             : family));
}

// Picks the declarations by kind: elements with rules of their own return from the switch, and the
// rest fall through to the container part below it. The order of the list matters, because the
// later of two declarations of one property wins within a rule.
DeclarationList StaticWebEmitter::node_declarations(const RenderNode& node) const {
    const RenderProps& p = node.props;
    DeclarationList out;
    out.reserve(16);
    switch (node.kind) {
    case NodeKind::Editor:
    case NodeKind::QR:
    case NodeKind::ComboBox: return out;  // not written as elements
    case NodeKind::Text:
        text_declarations(p.text_color, p.font_size > 0 ? p.font_size : 28, p.font_weight, p.font_family, out);
        child_size_declarations(p, out);
        return out;
    case NodeKind::Icon: {
        out.push_back("display: inline-flex");
        margin_declaration(p, out);
        growth_declaration(p, out);
        if (p.width != 0 || p.height != 0) {
            if (p.width != 0) out.push_back("width: " + format_css_length(p.width));
            if (p.height != 0) out.push_back("height: " + format_css_length(p.height));
            // With one side given, the ratio supplies the other: a width of 24 and a ratio of 2
            // make the icon 12 high. A ratio that is not above 0 is left out.
            if (p.width == 0 || p.height == 0) {
                double ratio = icon_aspect_ratio(p.source);
                if (ratio > 0) out.push_back("aspect-ratio: " + format_css_number(ratio));
            }
            out.push_back("flex-shrink: 0");
        }
        // The icon's shape serves as a stencil over a plain background colour, which tints it.
        // emit_named makes the same test and leaves the span empty, so the two must agree.
        if (icon_is_masked(node)) {
            const std::string mask = icon_mask(p.source) + " center / contain no-repeat";
            out.push_back("background-color: " + css_colour(p.text_color));
            out.push_back("-webkit-mask: " + mask);
            out.push_back("mask: " + mask);
        }
        transform_declaration(p, out);
        opacity_declaration(p, out);
        return out;
    }
    case NodeKind::Image:
    case NodeKind::Video: {
        const bool svg = is_svg_image(node);
        out.push_back("display: block");
        std::string fit = p.fit.empty() ? "cover" : p.fit;
        // CSS keywords are written in lower case here: "Contain" becomes "contain".
        for (char& c : fit)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out.push_back("object-fit: " + fit);
        // The call must stay on the left: it writes the border radius, and with svg tested first,
        // other images and videos would lose theirs. An inline SVG sits in a span, which cuts its
        // content to the round corners only when overflow is hidden.
        if (radius_declaration(p, out) && svg) out.push_back("overflow: hidden");
        fill_background(*this, p, out);
        margin_declaration(p, out);
        growth_declaration(p, out);
        if (p.width != 0) {
            out.push_back("width: " + format_css_length(p.width));
        } else {
            out.push_back("width: 100%");
            if (p.max_width != 0) out.push_back("max-width: " + format_css_length(p.max_width));
        }
        // A ratio wins over a fixed height, which is then ignored: a width of 320 with a ratio of
        // 1.6 is 200 high.
        if (p.aspect_ratio > 0) {
            out.push_back("aspect-ratio: " + format_css_number(p.aspect_ratio));
            out.push_back("height: auto");
            out.push_back("flex-shrink: 0");
        } else if (p.height != 0) {
            out.push_back("height: " + format_css_length(p.height));
            out.push_back("flex-shrink: 0");
        }
        // The != between the two tests is true when exactly one of width and height is set; the
        // SVG's own ratio then gives the other side.
        if (svg && !(p.aspect_ratio > 0) && ((p.width != 0) != (p.height != 0))) {
            double ratio = image_aspect_ratio(p.media_source);
            if (ratio > 0) out.push_back("aspect-ratio: " + format_css_number(ratio));
        }
        transform_declaration(p, out);
        return out;
    }
    case NodeKind::Markdown:
        // Colours are passed on as custom properties. The defaults go through css_colour too, so
        // the colour map can replace them.
        out.push_back("--lmd-fg: " + css_colour(p.text_color.empty() ? "#e3e3e3" : p.text_color));
        out.push_back("--lmd-code-bg: " + css_colour(p.code_background.empty() ? "#2f3136" : p.code_background));
        out.push_back("font-size: " + format_css_length(p.font_size > 0 ? p.font_size : 15));
        child_size_declarations(p, out);
        return out;
    default: break;
    }
    // The containers: Box, Button, Check Box, Link, Host, Scanner and any other value.
    flex_declarations(p, out);
    box_declarations(p, out);
    child_size_declarations(p, out);
    if (node.kind == NodeKind::Button || node.kind == NodeKind::CheckBox) {
        out.push_back("cursor: pointer");
        // Keeps repeated clicks from selecting the label.
        out.push_back("user-select: none");
    } else if (node.kind == NodeKind::Link) {
        // Takes away the browser's link colour and underline, so that the link looks like any
        // other container.
        out.push_back("color: inherit");
        out.push_back("text-decoration: none");
    }
    // This block must stay last. A box with a height of 200 then holds both "height: 200px" and
    // "height: 0", and the later one wins; the top and bottom padding go the same way, as they
    // would keep the box open.
    if (p.collapsed) {
        for (const char* declaration :
             {"overflow: hidden", "min-height: 0", "height: 0", "padding-top: 0", "padding-bottom: 0"})
            out.emplace_back(declaration);
    }
    return out;
}

}  // namespace Lumora
