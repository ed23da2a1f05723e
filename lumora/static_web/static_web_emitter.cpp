// The emitter object: its class registry and the base stylesheet.
#include "lumora/static_web/static_web_emitter.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace Lumora {

namespace {

const char* const MARKDOWN_TYPOGRAPHY =
    ".lmd { color: var(--lmd-fg); line-height: 1.5; word-break: break-word; }\n"
    ".lmd > :first-child { margin-top: 0; }\n"
    ".lmd > :last-child { margin-bottom: 0; }\n"
    ".lmd h1,.lmd h2,.lmd h3,.lmd h4,.lmd h5,.lmd h6 { margin: 1em 0 .4em; line-height: 1.25; font-weight: 600; }\n"
    ".lmd h1 { font-size: 1.5em; } .lmd h2 { font-size: 1.3em; } .lmd h3 { font-size: 1.15em; }\n"
    ".lmd h4 { font-size: 1em; } .lmd h5 { font-size: .9em; } .lmd h6 { font-size: .85em; opacity: .85; }\n"
    ".lmd p { margin: .5em 0; }\n"
    ".lmd a { color: var(--lmd-fg); text-decoration: underline; }\n"
    ".lmd code { background: var(--lmd-code-bg); border-radius: 4px; padding: .1em .35em; font-size: .9em;\n"
    "  font-family: ui-monospace, SFMono-Regular, Menlo, Consolas, monospace; }\n"
    ".lmd pre { background: var(--lmd-code-bg); border-radius: 6px; padding: .7em .9em; overflow-x: auto; margin: .6em 0; }\n"
    ".lmd pre code { background: transparent; padding: 0; }\n"
    ".lmd ul,.lmd ol { margin: .5em 0; padding-left: 1.4em; }\n"
    ".lmd li { margin: .2em 0; }\n"
    ".lmd blockquote { margin: .6em 0; padding: .2em .9em; border-left: 3px solid currentColor; opacity: .85; }\n"
    ".lmd hr { border: 0; border-top: 1px solid currentColor; opacity: .25; margin: 1em 0; }\n"
    ".lmd img { max-width: 100%; height: auto; }\n"
    ".lmd table { border-collapse: collapse; margin: .6em 0; }\n"
    ".lmd th,.lmd td { border: 1px solid currentColor; padding: .3em .6em; }\n";

bool is_ascii_alnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

StaticWebEmitter::StaticWebEmitter(StaticWebConfig config)
    : config_(std::move(config)),
      // A node named "Hidden" must not get the class that hides elements.
      issued_classes_{config_.class_prefix + "-hidden", config_.class_prefix + "-backdrop"} {}

std::string css_class_slug(const std::string& name) {
    std::string slug;
    for (unsigned char c : name) {
        if (is_ascii_alnum(c))
            slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return slug.empty() ? "node" : slug;
}

std::string StaticWebEmitter::register_class(const std::string& name, const DeclarationList& declarations) {
    std::string key = name + '\x01';
    for (const std::string& declaration : declarations) {
        key += declaration;
        key += ';';
    }
    auto found = class_by_declarations_.find(key);
    if (found != class_by_declarations_.end()) return found->second;

    // Numbering is per slug, so "Nav Bar" twice and "Nav Bar 2" once would both come to ul-nav-bar-2:
    // a name already handed out is skipped.
    const std::string slug = css_class_slug(name);
    std::int32_t& count = slug_counts_[slug];
    std::string class_name;
    do {
        ++count;
        class_name = config_.class_prefix + '-' + slug;
        if (count > 1) class_name += '-' + std::to_string(count);
    } while (issued_classes_.count(class_name));
    issued_classes_.insert(class_name);

    std::string body;
    for (const std::string& declaration : declarations) body += "  " + declaration + ";\n";
    rules_.push_back({class_name, std::move(body)});
    class_by_declarations_.emplace(std::move(key), class_name);
    return class_name;
}

std::string StaticWebEmitter::base_stylesheet() const {
    std::string css = "/* Universal Lumora \xE2\x80\x94 static-web emitted stylesheet (generated; do not edit). */\n";
    css += '.' + config_.class_prefix + "-hidden { display: none !important; }\n";
    css += '.' + config_.class_prefix +
           "-backdrop { position: fixed; inset: 0; background: rgba(0, 0, 0, 0.5); display: flex; "
           "align-items: center; justify-content: center; z-index: 1000; }\n";
    if (markdown_used_) css += MARKDOWN_TYPOGRAPHY;
    // Every element carries one generated class, so no two generated rules ever style the same element and
    // their order decides nothing: the classes of one look share one rule, written where it first appears.
    // The stylesheet grows with the looks of a site, not with its nodes.
    std::vector<std::string> selectors;
    std::vector<const std::string*> bodies;
    std::unordered_map<std::string_view, std::size_t> look_of_body;
    for (const CssRule& rule : rules_) {
        const auto [look, fresh] = look_of_body.emplace(rule.body, selectors.size());
        if (fresh) {
            selectors.push_back('.' + rule.class_name);
            bodies.push_back(&rule.body);
        } else {
            selectors[look->second] += ", ." + rule.class_name;
        }
    }
    for (std::size_t i = 0; i < selectors.size(); ++i) css += selectors[i] + " {\n" + *bodies[i] + "}\n";
    return css;
}

}  // namespace Lumora
