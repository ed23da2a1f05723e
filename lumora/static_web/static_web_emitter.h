// The static-web emitter: render trees become HTML fragments in which every element carries one generated
// class, and the classes of a whole site build are collected into one stylesheet.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lumora/core/render_node.h"

namespace Lumora {

// What the emitter is built from; the caller fills it and hands it over by value.
struct StaticWebConfig {
    std::string class_prefix = "ul";                // first word of every class and of the skip comment
    std::vector<std::string> icon_dirs;             // searched in order for "<name>.svg" of an Icon
    std::vector<std::string> asset_roots;           // searched in order for a site-relative image source
    std::map<std::string, std::string> colour_map;  // colour or gradient text -> CSS value (theme variables)
    std::set<std::string> hidden_paths;             // render-tree paths whose elements start hidden
};

// One generated rule: the class without its dot, and its body of "  <declaration>;\n" lines.
struct CssRule {
    std::string class_name;
    std::string body;
};

// Declarations are "<property>: <value>" texts without the final ";".
using DeclarationList = std::vector<std::string>;

// One emitter serves a whole site build: every page goes through emit_html, and base_stylesheet at the end
// holds the rules of every page. Only the emitter's own operations write its state.
class StaticWebEmitter {
public:
    explicit StaticWebEmitter(StaticWebConfig config);

    const StaticWebConfig& config() const { return config_; }
    // "<name>\x01<decl>;<decl>;..." -> class.
    const std::map<std::string, std::string>& class_by_declarations() const { return class_by_declarations_; }
    const std::map<std::string, std::int32_t>& slug_counts() const { return slug_counts_; }
    // Every generated rule in registration order.
    const std::vector<CssRule>& rules() const { return rules_; }
    // Node path -> class of its element; node path + "\x01" -> class of its label span. Variant CSS reads it.
    const std::map<std::string, std::string>& class_by_path() const { return class_by_path_; }
    bool markdown_used() const { return markdown_used_; }

    // The class for this name and these declarations, created on first use.
    std::string register_class(const std::string& name, const DeclarationList& declarations);
    // Header, the hidden and backdrop rules, the Markdown typography once a Markdown node was written, then
    // the generated rules in registration order, one rule for the classes whose bodies are the same (at
    // the first of them, its selector listing them in registration order).
    std::string base_stylesheet() const;

    // HTML of a whole tree; registers its classes and records them by path.
    std::string emit_html(const RenderNode& root);
    void emit_node(const RenderNode& node, std::string& out);
    DeclarationList label_declarations(const RenderNode& node) const;

    // The ordered declarations of a node's element.
    DeclarationList node_declarations(const RenderNode& node) const;
    void box_declarations(const RenderProps& props, DeclarationList& out) const;
    void text_declarations(const std::string& colour, double size, double weight, const std::string& family,
                           DeclarationList& out) const;

    // CSS values through the colour map.
    std::string css_colour(const std::string& colour) const;
    std::string css_gradient(const std::string& gradient) const;
    std::string background_layer(const std::string& fill, bool is_gradient) const;

    // Media sources and inline SVG. Sources and icon names are confined to the folder they are found in.
    std::string resolve_source(const std::string& source) const;
    bool is_svg_image(const RenderNode& node) const;
    std::string inline_icon_svg(const std::string& name, const std::string& colour) const;
    std::string inline_image_svg(const std::string& source, const std::string& colour, const std::string& fit) const;
    double icon_aspect_ratio(const std::string& name) const;
    // An icon of one colour and a size is drawn by the stylesheet, its file as a mask over the colour, so
    // that a page carries no copy of it; the mask's url() value, empty for an icon drawn otherwise.
    std::string icon_mask(const std::string& name) const;
    bool icon_is_masked(const RenderNode& node) const;
    double image_aspect_ratio(const std::string& source) const;
    std::string recolour_svg(std::string svg, const std::string& colour,
                             const std::string& preserve_aspect_ratio) const;

private:
    // emit_node with the name that the node's classes are registered under.
    void emit_named(const RenderNode& node, const std::string& name, std::string& out);
    // The path of "<name>.svg" in the first icon folder that holds it, or an empty text.
    std::string icon_file(const std::string& name) const;

    const StaticWebConfig config_;
    std::map<std::string, std::string> class_by_declarations_;
    std::map<std::string, std::int32_t> slug_counts_;
    std::vector<CssRule> rules_;
    std::map<std::string, std::string> class_by_path_;
    bool markdown_used_ = false;
    // Every class handed out, so that two slugs that number into the same text never share one.
    std::set<std::string> issued_classes_;
    // Icon files do not change during a build: each is read and recoloured once per colour.
    mutable std::map<std::string, std::string> inline_icon_cache_;  // name + "\x01" + colour -> SVG
    mutable std::map<std::string, double> icon_ratio_cache_;
    mutable std::map<std::string, std::string> icon_mask_cache_;
};

// The middle part of a class name: lower-case ASCII letters and digits, runs of anything else as one "-".
std::string css_class_slug(const std::string& name);

}  // namespace Lumora
