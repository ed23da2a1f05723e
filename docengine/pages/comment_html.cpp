#include "docengine/pages/comment_html.h"

#include "common/text_escapes.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

namespace Quillmark {

namespace {

// The elements a comment may write: phrasing elements, obsolete ones that old comments still use (tt, font,
// center), and the simple blocks of a description; "input" is the Markdown converter's task list box.
constexpr std::string_view ELEMENTS[] = {
    "a",          "abbr",   "b",        "bdi",    "bdo",    "big",     "blockquote", "br",  "caption", "center", "cite",
    "code",       "col",    "colgroup", "dd",     "del",    "details", "dfn",        "div", "dl",      "dt",     "em",
    "figcaption", "figure", "font",     "h1",     "h2",     "h3",      "h4",         "h5",  "h6",      "hr",     "i",
    "img",        "input",  "ins",      "kbd",    "li",     "mark",    "ol",         "p",   "pre",     "q",      "s",
    "samp",       "small",  "span",     "strike", "strong", "sub",     "summary",    "sup", "table",   "tbody",  "td",
    "tfoot",      "th",     "thead",    "tr",     "tt",     "u",       "ul",         "var", "wbr",
};
// Of them, the blocks end a paragraph that is open around them, the void elements have no end tag, and a
// table's parts stand only inside a table (names separated by blanks).
constexpr std::string_view BLOCKS =
    "blockquote center dd details div dl dt figcaption figure h1 h2 h3 h4 h5 h6 hr li ol p pre summary table ul";
constexpr std::string_view VOIDS = "br col hr img input wbr";
constexpr std::string_view TABLE_PARTS = "caption col colgroup tbody td tfoot th thead tr";

// Attributes those elements take (one list for all of them), in lower case; "data-" and "aria-" names too.
constexpr std::string_view ATTRIBUTES[] = {
    "abbr",  "align",   "alt",      "bgcolor",  "border",   "cellpadding", "cellspacing", "checked", "cite",  "class",
    "color", "colspan", "datetime", "dir",      "disabled", "face",        "headers",     "height",  "href",  "id",
    "lang",  "name",    "open",     "rel",      "reversed", "rowspan",     "scope",       "size",    "span",  "src",
    "start", "style",   "summary",  "tabindex", "target",   "title",       "type",        "valign",  "value", "width",
};

static_assert(std::is_sorted(std::begin(ELEMENTS), std::end(ELEMENTS)));
static_assert(std::is_sorted(std::begin(ATTRIBUTES), std::end(ATTRIBUTES)));

bool is_element(std::string_view name) { return std::binary_search(std::begin(ELEMENTS), std::end(ELEMENTS), name); }

// Whether a list of names separated by blanks holds the name.
bool contains(std::string_view names, std::string_view name) {
    for (std::size_t start = 0; start < names.size();) {
        std::size_t end = names.find(' ', start);
        if (end == std::string_view::npos) end = names.size();
        if (names.substr(start, end - start) == name) return true;
        start = end + 1;
    }
    return false;
}

// What a start tag ends when it is open with no boundary between (the outermost of them, and all inside it).
struct Implied {
    std::string_view ends;        // names separated by blanks
    std::string_view boundaries;  // likewise
};

Implied implied_end(std::string_view name) {
    if (name == "a") return {"a", "table td th caption"};
    if (name == "li") return {"li p", "ul ol table td th"};
    if (name == "dd" || name == "dt") return {"dd dt p", "dl table td th"};
    if (name == "tr") return {"tr td th", "table"};
    if (name == "td" || name == "th") return {"td th", "tr table"};
    if (name == "thead" || name == "tbody" || name == "tfoot") return {"thead tbody tfoot tr td th", "table"};
    if (contains(BLOCKS, name)) return {"p", "table td th caption"};
    return {};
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
    std::size_t slash = 0;  // where a self-closing tag's "/" stands, from its "<"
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
            tag.slash = i - at;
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
    if (tag.length == 0 || !is_element(tag.name)) return 0;
    // A void element has no end tag to write.
    if (tag.closing && contains(VOIDS, tag.name)) return 0;
    return tag.length;
}

namespace {

// One pass over a comment's HTML, writing it with every element closed inside it.
class Balancer {
public:
    explicit Balancer(std::size_t size) { out.reserve(size + 16); }

    void text(std::string_view text) { out.append(text); }

    void start_tag(const Tag& tag, std::string_view text) {
        // A table's parts outside a table are no elements (a browser drops them): they stay text.
        if (contains(TABLE_PARTS, tag.name) &&
            std::none_of(open.begin(), open.end(), [](const Open& e) { return e.name == "table"; })) {
            out += escape_html(std::string(text), HtmlQuotes::None);
            return;
        }
        // A paragraph holds no block, and an item, row or cell ends at the next of its kind: the element ends
        // there, as a browser ends it.
        const Implied implied = implied_end(tag.name);
        std::size_t ended = open.size();
        for (std::size_t i = open.size(); i-- > 0 && !implied.ends.empty();) {
            if (contains(implied.boundaries, open[i].name)) break;
            if (contains(implied.ends, open[i].name)) ended = i;
        }
        close_down_to(ended);
        if (contains(VOIDS, tag.name)) {
            out.append(text);
        } else if (tag.self_closing) {
            out.append(text.substr(0, tag.slash)).append("></").append(tag.name).append(">");
        } else {
            open.push_back({tag.name, out.size(), text.size()});
            out.append(text);
        }
    }

    void end_tag(const Tag& tag, std::string_view text) {
        const auto match = std::find_if(open.rbegin(), open.rend(), [&](const Open& e) { return e.name == tag.name; });
        if (match != open.rend()) {
            close_down_to(static_cast<std::size_t>(open.rend() - match));
            pop(true);
        } else if (closed_early[tag.name] > 0) {
            --closed_early[tag.name];  // its element was closed where it had to end
        } else {
            out += escape_html(std::string(text), HtmlQuotes::None);
        }
    }

    std::string finish() {
        close_down_to(0);
        return std::move(out);
    }

private:
    struct Open {
        std::string_view name;
        std::size_t tag_at;  // where its start tag stands in out
        std::size_t tag_length;
    };

    void close_down_to(std::size_t depth) {
        while (open.size() > depth) {
            ++closed_early[open.back().name];
            pop(false);
        }
    }

    // Ends the innermost element. A link with nothing to read in it is no link: its tags are shown as written.
    void pop(bool explicit_end) {
        const Open element = open.back();
        open.pop_back();
        if (element.name == "a" && links_somewhere(element) && nothing_to_read(element.tag_at + element.tag_length)) {
            const std::string start = out.substr(element.tag_at, element.tag_length);
            out.replace(element.tag_at, element.tag_length, escape_html(start, HtmlQuotes::None));
            if (explicit_end) out += "&lt;/a&gt;";
            return;
        }
        out.append("</").append(element.name).append(">");
    }

    bool links_somewhere(const Open& element) const {
        bool href = false;
        read_tag(std::string_view(out).substr(element.tag_at, element.tag_length), 0,
                 [&](std::string_view name, std::string_view) {
                     href = href || lower(name) == "href";
                     return true;
                 });
        return href;
    }

    // No text and no image from `from` to the end of out.
    bool nothing_to_read(std::size_t from) const {
        bool in_tag = false;
        for (std::size_t i = from; i < out.size(); ++i) {
            const char c = out[i];
            if (c == '<') {
                in_tag = true;
                if (out.compare(i, 4, "<img") == 0) return false;
            } else if (c == '>') {
                in_tag = false;
            } else if (!in_tag && !is_space(c)) {
                return false;
            }
        }
        return true;
    }

    std::string out;
    std::vector<Open> open;
    // End tags still to come of elements that were closed early, which are then dropped.
    std::map<std::string_view, int> closed_early;
};

}  // namespace

std::string balance_comment_html(std::string_view html) {
    Balancer balancer(html.size());
    std::size_t copied = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', copied)) {
        balancer.text(html.substr(copied, at - copied));
        const Tag tag = read_tag(html, at, [](std::string_view, std::string_view) { return true; });
        if (tag.length == 0 || !is_element(tag.name)) {
            balancer.text("&lt;");
            copied = at + 1;
            continue;
        }
        const std::string_view text = html.substr(at, tag.length);
        copied = at + tag.length;
        if (tag.closing)
            balancer.end_tag(tag, text);
        else
            balancer.start_tag(tag, text);
    }
    balancer.text(html.substr(copied));
    return balancer.finish();
}

}  // namespace Quillmark
