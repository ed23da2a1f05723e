#include "docengine/pages/comment_html.h"

#include "common/html_escape.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace Quillmark {

namespace {

enum class Kind {
    Inline,  // phrasing content, and the parts of tables and lists that need their parent
    Block,   // ends a paragraph that is open around it
    Void,    // has no end tag
    VoidBlock,
};

struct Element {
    std::string_view name;
    Kind kind;
};

// The elements a comment may write: phrasing elements, obsolete ones that old comments still use (tt, font,
// center), and the simple blocks of a description; "input" is the Markdown converter's task list box.
constexpr Element ELEMENTS[] = {
    {"a", Kind::Inline},       {"abbr", Kind::Inline},     {"b", Kind::Inline},         {"bdi", Kind::Inline},
    {"bdo", Kind::Inline},     {"big", Kind::Inline},      {"blockquote", Kind::Block}, {"br", Kind::Void},
    {"caption", Kind::Inline}, {"center", Kind::Block},    {"cite", Kind::Inline},      {"code", Kind::Inline},
    {"col", Kind::Void},       {"colgroup", Kind::Inline}, {"dd", Kind::Block},         {"del", Kind::Inline},
    {"details", Kind::Block},  {"dfn", Kind::Inline},      {"div", Kind::Block},        {"dl", Kind::Block},
    {"dt", Kind::Block},       {"em", Kind::Inline},       {"figcaption", Kind::Block}, {"figure", Kind::Block},
    {"font", Kind::Inline},    {"h1", Kind::Block},        {"h2", Kind::Block},         {"h3", Kind::Block},
    {"h4", Kind::Block},       {"h5", Kind::Block},        {"h6", Kind::Block},         {"hr", Kind::VoidBlock},
    {"i", Kind::Inline},       {"img", Kind::Void},        {"input", Kind::Void},       {"ins", Kind::Inline},
    {"kbd", Kind::Inline},     {"li", Kind::Block},        {"mark", Kind::Inline},      {"ol", Kind::Block},
    {"p", Kind::Block},        {"pre", Kind::Block},       {"q", Kind::Inline},         {"s", Kind::Inline},
    {"samp", Kind::Inline},    {"small", Kind::Inline},    {"span", Kind::Inline},      {"strike", Kind::Inline},
    {"strong", Kind::Inline},  {"sub", Kind::Inline},      {"summary", Kind::Block},    {"sup", Kind::Inline},
    {"table", Kind::Block},    {"tbody", Kind::Inline},    {"td", Kind::Inline},        {"tfoot", Kind::Inline},
    {"th", Kind::Inline},      {"thead", Kind::Inline},    {"tr", Kind::Inline},        {"tt", Kind::Inline},
    {"u", Kind::Inline},       {"ul", Kind::Block},        {"var", Kind::Inline},       {"wbr", Kind::Void},
};

// Attributes those elements take (one list for all of them), in lower case; "data-" and "aria-" names too.
constexpr std::string_view ATTRIBUTES[] = {
    "abbr",  "align",   "alt",      "bgcolor",  "border",   "cellpadding", "cellspacing", "checked", "cite",  "class",
    "color", "colspan", "datetime", "dir",      "disabled", "face",        "headers",     "height",  "href",  "id",
    "lang",  "name",    "open",     "rel",      "reversed", "rowspan",     "scope",       "size",    "span",  "src",
    "start", "style",   "summary",  "tabindex", "target",   "title",       "type",        "valign",  "value", "width",
};

static_assert(std::is_sorted(std::begin(ELEMENTS), std::end(ELEMENTS),
                             [](const Element& a, const Element& b) { return a.name < b.name; }));
static_assert(std::is_sorted(std::begin(ATTRIBUTES), std::end(ATTRIBUTES)));

const Element* find_element(std::string_view name) {
    const auto* end = std::end(ELEMENTS);
    const auto* it = std::lower_bound(std::begin(ELEMENTS), end, name,
                                      [](const Element& e, std::string_view n) { return e.name < n; });
    return it != end && it->name == name ? it : nullptr;
}

bool is_void(Kind kind) { return kind == Kind::Void || kind == Kind::VoidBlock; }
bool ends_paragraph(Kind kind) { return kind == Kind::Block || kind == Kind::VoidBlock; }

// What a start tag ends when it is open with no boundary between (the outermost of them, and all inside it).
struct Implied {
    std::string_view ends;        // names separated by blanks
    std::string_view boundaries;  // likewise
};

Implied implied_end(std::string_view name, Kind kind) {
    if (name == "li") return {"li p", "ul ol table td th"};
    if (name == "dd" || name == "dt") return {"dd dt p", "dl table td th"};
    if (name == "tr") return {"tr td th", "table"};
    if (name == "td" || name == "th") return {"td th", "tr table"};
    if (name == "thead" || name == "tbody" || name == "tfoot") return {"thead tbody tfoot tr td th", "table"};
    if (ends_paragraph(kind)) return {"p", "table td th caption"};
    return {};
}

bool contains(std::string_view names, std::string_view name) {
    for (std::size_t start = 0; start < names.size();) {
        std::size_t end = names.find(' ', start);
        if (end == std::string_view::npos) end = names.size();
        if (names.substr(start, end - start) == name) return true;
        start = end + 1;
    }
    return false;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_known_attribute(std::string_view name) {
    const std::string key = lower(name);
    if (key.rfind("data-", 0) == 0 || key.rfind("aria-", 0) == 0) return key.size() > 5;
    return std::binary_search(std::begin(ATTRIBUTES), std::end(ATTRIBUTES), std::string_view(key));
}

// An address opens a page, never runs: relative (no scheme, and no character reference that could spell
// one) or a web or mail address.
bool is_safe_address(std::string_view value) {
    const std::string text = lower(value);
    for (std::string_view scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (text.rfind(scheme, 0) == 0) return true;
    return text.find_first_of(":&") == std::string::npos;
}

bool is_comment_attribute(std::string_view name, std::string_view value) {
    if (!is_known_attribute(name)) return false;
    const std::string key = lower(name);
    return (key != "href" && key != "src" && key != "cite") || is_safe_address(value);
}

struct Tag {
    std::size_t length = 0;  // 0: no tag here
    std::string_view name;
    bool closing = false;
    bool self_closing = false;
    std::size_t slash = 0;  // where a self-closing tag's "/" stands
};

// The start or end tag at `at` by Markdown's rules for raw HTML, each attribute handed to `accept`, which may
// refuse the tag.
template <class Accept>
Tag read_tag(std::string_view text, std::size_t at, Accept&& accept) {
    Tag tag;
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const std::size_t name_start = i;
    if (i >= text.size() || !is_letter(text[i])) return {};
    while (i < text.size() && (is_letter(text[i]) || is_digit(text[i]) || text[i] == '-')) ++i;
    tag.name = text.substr(name_start, i - name_start);
    if (tag.closing) {
        while (i < text.size() && is_space(text[i])) ++i;
        if (i >= text.size() || text[i] != '>') return {};
        tag.length = i + 1 - at;
        return tag;
    }
    while (true) {
        const std::size_t before_space = i;
        while (i < text.size() && is_space(text[i])) ++i;
        if (i >= text.size()) return {};
        if (text[i] == '>' || (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '>')) {
            tag.self_closing = text[i] == '/';
            tag.slash = i;
            tag.length = i + (tag.self_closing ? 2 : 1) - at;
            return tag;
        }
        // An attribute needs a blank before it.
        const char first = text[i];
        if (i == before_space || !(is_letter(first) || first == '_' || first == ':')) return {};
        const std::size_t attribute_start = i;
        while (i < text.size() && (is_letter(text[i]) || is_digit(text[i]) || text[i] == '_' || text[i] == '.' ||
                                   text[i] == ':' || text[i] == '-'))
            ++i;
        const std::string_view attribute = text.substr(attribute_start, i - attribute_start);
        std::size_t after_name = i;
        while (after_name < text.size() && is_space(text[after_name])) ++after_name;
        std::string_view value;
        if (after_name < text.size() && text[after_name] == '=') {
            i = after_name + 1;
            while (i < text.size() && is_space(text[i])) ++i;
            if (i >= text.size()) return {};
            if (text[i] == '"' || text[i] == '\'') {
                const std::size_t close = text.find(text[i], i + 1);
                if (close == std::string_view::npos) return {};
                value = text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const std::size_t value_start = i;
                while (i < text.size() && !is_space(text[i]) &&
                       std::string_view("\"'=<>`").find(text[i]) == std::string_view::npos)
                    ++i;
                if (i == value_start) return {};
                value = text.substr(value_start, i - value_start);
            }
        }
        if (!accept(attribute, value)) return {};
    }
}

}  // namespace

std::size_t comment_tag_length(std::string_view text, std::size_t at) {
    const Tag tag = read_tag(text, at, is_comment_attribute);
    if (tag.length == 0 || find_element(tag.name) == nullptr) return 0;
    // An end tag has no attributes; a void element has no end tag to write.
    if (tag.closing && is_void(find_element(tag.name)->kind)) return 0;
    return tag.length;
}

std::string balance_comment_html(std::string_view html) {
    std::string out;
    out.reserve(html.size() + 16);
    std::vector<std::string_view> open;
    // End tags still to come of elements that were closed early, which are then dropped.
    std::map<std::string_view, int> closed_early;
    auto close_down_to = [&](std::size_t depth) {
        while (open.size() > depth) {
            out.append("</").append(open.back()).append(">");
            ++closed_early[open.back()];
            open.pop_back();
        }
    };
    std::size_t copied = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', copied)) {
        out.append(html, copied, at - copied);
        const Tag tag = read_tag(html, at, [](std::string_view, std::string_view) { return true; });
        const Element* element = tag.length == 0 ? nullptr : find_element(tag.name);
        if (element == nullptr) {
            out += "&lt;";
            copied = at + 1;
            continue;
        }
        const std::string_view text = html.substr(at, tag.length);
        copied = at + tag.length;
        if (!tag.closing) {
            // A paragraph holds no block, and an item, row or cell ends at the next of its kind: the element
            // ends there, as a browser ends it.
            const Implied implied = implied_end(tag.name, element->kind);
            std::size_t ended = open.size();
            for (std::size_t i = open.size(); i-- > 0 && !implied.ends.empty();) {
                if (contains(implied.boundaries, open[i])) break;
                if (contains(implied.ends, open[i])) ended = i;
            }
            close_down_to(ended);
            if (is_void(element->kind)) {
                out.append(text);
            } else if (tag.self_closing) {
                out.append(html, at, tag.slash - at).append("></").append(tag.name).append(">");
            } else {
                out.append(text);
                open.push_back(tag.name);
            }
            continue;
        }
        const auto match = std::find(open.rbegin(), open.rend(), tag.name);
        if (match != open.rend()) {
            close_down_to(static_cast<std::size_t>(open.rend() - match));
            out.append("</").append(tag.name).append(">");
            open.pop_back();
        } else if (closed_early[tag.name] > 0) {
            --closed_early[tag.name];
        } else {
            out += escape_html(std::string(text), HtmlQuotes::None);
        }
    }
    out.append(html, copied, std::string_view::npos);
    close_down_to(0);
    return out;
}

}  // namespace Quillmark
