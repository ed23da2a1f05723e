// Variant CSS as differences of declaration lists between paired nodes of two trees.
#include "lumora/static_web/variant_css.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lumora {

namespace {

using NodeIndex = std::map<std::string, const RenderNode*>;

// The text before the first ":", or the whole text without one: "fill: red" gives "fill". The view
// points into the argument, which must outlive it.
std::string_view property_of(const std::string& declaration) {
    return std::string_view(declaration).substr(0, declaration.find(':'));
}

bool has_label(NodeKind kind) {
    return kind == NodeKind::Box || kind == NodeKind::Button || kind == NodeKind::CheckBox || kind == NodeKind::Link;
}

// Collects rules in the order the tree walk finds them; claimed holds exactly the class names
// already in rules.
struct VariantRules {
    std::vector<VariantRule> rules;
    std::set<std::string> claimed;

    // A class gets at most one rule per variant; an empty change claims nothing.
    void add(const std::string& class_name, DeclarationList declarations) {
        // Nodes may share a class, and the first one with a real change decides its rule. An empty
        // class name means the node has no class to style.
        if (declarations.empty() || class_name.empty() || claimed.count(class_name)) return;
        claimed.insert(class_name);
        rules.push_back({class_name, std::move(declarations)});
    }
};

std::string class_of(const StaticWebEmitter& emitter, const std::string& key) {
    auto found = emitter.class_by_path().find(key);
    return found == emitter.class_by_path().end() ? std::string() : found->second;
}

// Walks the base tree, parents before children, and pairs nodes by equal path alone. Every rule
// therefore names a class of the base tree; nodes found only in the variant are left to
// variant_only_paths.
void compare(const StaticWebEmitter& emitter, const RenderNode& node, const NodeIndex& variant, VariantRules& out) {
    auto twin = variant.find(node.path);
    if (twin == variant.end()) {
        // The base markup stays in the page, so a node the variant lacks is hidden. The walk still
        // goes on into its children.
        out.add(class_of(emitter, node.path), {"display: none"});
    } else {
        const RenderNode& other = *twin->second;
        out.add(class_of(emitter, node.path),
                diff_declarations(emitter.node_declarations(node), emitter.node_declarations(other)));
        // A label has its own entry in the class map, under the node's path plus U+0001, which
        // keeps it apart from the node's own entry.
        const std::string label_key = node.path + '\x01';
        if (!node.text.empty() && has_label(node.kind) && emitter.class_by_path().count(label_key))
            out.add(class_of(emitter, label_key),
                    diff_declarations(emitter.label_declarations(node), emitter.label_declarations(other)));
    }
    for (const RenderNode& child : node.children) compare(emitter, child, variant, out);
}

// Stops at the topmost missing node, so a whole added subtree is listed by its root path only.
void variant_only_paths(const RenderNode& node, const NodeIndex& base, std::string& list) {
    if (!base.count(node.path)) {
        list += (list.empty() ? "" : ", ") + node.path;
        return;
    }
    for (const RenderNode& child : node.children) variant_only_paths(child, base, list);
}

// One rule or comment of variant CSS as emit_variant_css writes it.
struct ParsedRule {
    std::string media;                   // the query of its @media block, empty outside one
    std::vector<std::string> selectors;  // the selector texts of the rules merged into it
    std::string body;                    // "<declaration>;\n" lines without indent; a comment's own line
    bool comment = false;
};

bool take_line(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    // Text is left untouched here, which lets parse_variant_css notice an unfinished last line by
    // the remainder.
    if (end == std::string_view::npos) return false;  // the writer ends every line
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

// A failed match leaves the line as it was, so the caller can go on to test it for another form.
bool strip(std::string_view& line, std::string_view prefix) {
    if (line.substr(0, prefix.size()) != prefix) return false;
    line.remove_prefix(prefix.size());
    return true;
}

bool strip_end(std::string_view& line, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap on a line shorter than
    // the suffix.
    if (line.size() < suffix.size() || line.substr(line.size() - suffix.size()) != suffix) return false;
    line.remove_suffix(suffix.size());
    return true;
}

// The rules and comments of the text in order, or nothing when a line is not of the writer's form.
std::optional<std::vector<ParsedRule>> parse_variant_css(std::string_view text) {
    std::vector<ParsedRule> out;
    std::string media;
    std::string_view line;
    while (take_line(text, line)) {
        const std::string_view indent = media.empty() ? "" : "  ";
        if (media.empty() && strip(line, "@media ")) {
            if (!strip_end(line, " {") || line.empty()) return std::nullopt;
            media = std::string(line);
            continue;
        }
        // Only an unindented brace ends the media block; the closing brace of a rule inside it is
        // indented and consumed by the inner loop below.
        if (!media.empty() && line == "}") {
            media.clear();
            continue;
        }
        if (!strip(line, indent)) return std::nullopt;
        if (line.substr(0, 2) == "/*") {
            if (!strip_end(line, "*/")) return std::nullopt;
            // The comment's end was stripped only to test for it, so it is put back.
            out.push_back({media, {}, std::string(line) + "*/", true});
        } else if (strip_end(line, " {") && !line.empty() && line.front() == '.') {
            ParsedRule rule{media, {std::string(line)}, {}, false};
            const std::string declaration_indent = std::string(indent) + "  ";
            const std::string close = std::string(indent) + "}";
            for (;;) {
                // Text that ends inside a rule rejects the whole input.
                if (!take_line(text, line)) return std::nullopt;
                if (line == close) break;
                if (!strip(line, declaration_indent) || !strip_end(line, ";")) return std::nullopt;
                rule.body += std::string(line) + ";\n";
            }
            out.push_back(std::move(rule));
        } else {
            return std::nullopt;
        }
    }
    if (!media.empty() || !text.empty()) return std::nullopt;
    return out;
}

// The classes whose elements a selector list styles: the last class of each selector.
std::vector<std::string> styled_classes(const std::string& selectors) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = selectors.find(',', start);
        const std::string part = selectors.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // For ".dark .c5, .dark.c5" both parts yield "c5", so a class can appear twice in the
        // result; merge_variant_css is not affected by the repeat.
        const std::size_t dot = part.rfind('.');
        if (dot != std::string::npos) {
            std::string cls = part.substr(dot + 1);
            while (!cls.empty() && cls.back() == ' ') cls.pop_back();
            out.push_back(std::move(cls));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

std::string declaration_property(const std::string& declaration) { return std::string(property_of(declaration)); }

// Lists hold a few dozen declarations at most, so plain scans beat building maps for every node pair.
DeclarationList diff_declarations(const DeclarationList& base, const DeclarationList& variant) {
    DeclarationList out;
    for (const std::string& declaration : variant) {
        const std::string_view property = property_of(declaration);
        const std::string* last_in_base = nullptr;  // a later declaration of a property replaces an earlier one
        for (const std::string& candidate : base)
            if (property_of(candidate) == property) last_in_base = &candidate;
        // With base "color: red", "color: blue" and variant "color: red", the last base value is
        // blue, so "color: red" is written although the base also contains it.
        if (!last_in_base || *last_in_base != declaration) out.push_back(declaration);
    }
    for (const std::string& declaration : base) {
        const std::string_view property = property_of(declaration);
        bool seen = false;
        for (const std::string& candidate : variant) seen = seen || property_of(candidate) == property;
        // The base rule still applies under the variant, so a property the variant no longer sets
        // must be reset explicitly.
        if (!seen) out.push_back(std::string(property) + ": initial");
    }
    return out;
}

// Stores pointers into the tree, which must outlive the index and stay unmodified. If a path
// occurs twice, the node visited later wins.
void index_nodes_by_path(const RenderNode& tree, std::map<std::string, const RenderNode*>& index) {
    index[tree.path] = &tree;
    for (const RenderNode& child : tree.children) index_nodes_by_path(child, index);
}

std::string emit_variant_css(const StaticWebEmitter& emitter, const RenderNode& base, const RenderNode& variant,
                             const std::string& selector, bool media) {
    NodeIndex variant_index, base_index;
    index_nodes_by_path(variant, variant_index);
    index_nodes_by_path(base, base_index);
    VariantRules rules;
    compare(emitter, base, variant_index, rules);
    std::string only_in_variant;
    variant_only_paths(variant, base_index, only_in_variant);

    const std::string indent = media ? "  " : "";
    std::string css;
    for (const VariantRule& rule : rules.rules) {
        // With media set, selector is the media query and the class stands alone. Otherwise it is
        // a class name, and the pair of selectors matches elements below the one that carries it
        // as well as that element itself.
        css += indent +
               (media ? '.' + rule.class_name
                      : '.' + selector + " ." + rule.class_name + ", ." + selector + '.' + rule.class_name) +
               " {\n";
        for (const std::string& declaration : rule.declarations) css += indent + "  " + declaration + ";\n";
        css += indent + "}\n";
    }
    if (!only_in_variant.empty())
        css += indent + "/* " + emitter.config().class_prefix +
               ": present only in variant (not emitted): " + only_in_variant + " */\n";
    // No changes give an empty text rather than an empty media block; the comment alone is enough
    // to get one.
    if (media && !css.empty()) return "@media " + selector + " {\n" + css + "}\n";
    return css;
}

// Folds rules with the same media query and body into one rule with several selectors, wherever
// that keeps the cascade. Text that parse_variant_css rejects comes back unchanged.
std::string merge_variant_css(const std::string& css) {
    std::optional<std::vector<ParsedRule>> parsed = parse_variant_css(css);
    if (!parsed) return css;
    std::vector<ParsedRule> merged;
    std::unordered_map<std::string, std::size_t> look_at;       // media + U+0001 + body -> latest rule of that look
    std::unordered_map<std::string, std::size_t> last_styling;  // class -> last merged rule that styles it
    for (ParsedRule& rule : *parsed) {
        if (rule.comment) {
            merged.push_back(std::move(rule));
            continue;
        }
        // The parser stores a rule's whole selector list as one text, so front() covers all of it.
        // The classes and the key are taken before the rule is moved away below.
        const std::vector<std::string> classes = styled_classes(rule.selectors.front());
        const std::string key = rule.media + '\x01' + rule.body;
        auto look = look_at.find(key);
        bool joins = look != look_at.end();
        for (const std::string& cls : classes) {
            auto last = last_styling.find(cls);
            // Joining moves a rule up to an earlier slot, which is allowed only if no later slot
            // styles one of its classes. With .a {x} in slot 0 and .b {y} in slot 1, a following
            // .b {x} may not join slot 0, where y would override it, and gets slot 2; .c {x} in
            // its place could join.
            joins = joins && (last == last_styling.end() || last->second <= look->second);
        }
        const std::size_t at = joins ? look->second : merged.size();
        if (joins) {
            // The same selector again (two pages' variants of one look) adds nothing.
            std::vector<std::string>& selectors = merged[at].selectors;
            if (std::find(selectors.begin(), selectors.end(), rule.selectors.front()) == selectors.end())
                selectors.push_back(std::move(rule.selectors.front()));
        } else {
            // From now on equal rules are compared with this newest slot, where fewer later rules
            // can stand in the way.
            look_at[key] = at;
            merged.push_back(std::move(rule));
        }
        for (const std::string& cls : classes) {
            std::size_t& last = last_styling.try_emplace(cls, at).first->second;
            // Keeps the highest slot per class, which is what the joining test relies on.
            if (last < at) last = at;
        }
    }

    std::string out;
    std::string open_media;
    for (const ParsedRule& rule : merged) {
        // Neighbouring rules with the same query share one block; a change of query closes the
        // open block before the next one starts.
        if (rule.media != open_media) {
            if (!open_media.empty()) out += "}\n";
            if (!rule.media.empty()) out += "@media " + rule.media + " {\n";
            open_media = rule.media;
        }
        const std::string indent = rule.media.empty() ? "" : "  ";
        if (rule.comment) {
            out += indent + rule.body + '\n';
            continue;
        }
        out += indent;
        for (std::size_t i = 0; i < rule.selectors.size(); ++i) out += (i ? ", " : "") + rule.selectors[i];
        out += " {\n";
        std::string_view body = rule.body;
        std::string_view line;
        while (take_line(body, line)) out.append(indent).append("  ").append(line).append("\n");
        out += indent + "}\n";
    }
    if (!open_media.empty()) out += "}\n";
    return out;
}

}  // namespace Lumora
