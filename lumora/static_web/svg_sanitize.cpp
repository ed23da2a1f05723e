// Taking script out of SVG text before it is inlined into a page.
#include "lumora/static_web/svg_sanitize.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Lumora {

namespace {

using std::size_t;
constexpr size_t npos = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// The element name without a namespace prefix, in lower case.
std::string local_name(std::string_view name) {
    size_t colon = name.rfind(':');
    return lower_text(colon == npos ? name : name.substr(colon + 1));
}

bool is_dropped_element(std::string_view name) {
    std::string local = local_name(name);
    return local == "script" || local == "foreignobject";
}

struct Attribute {
    size_t lead;  // where the separator before the name begins
    size_t end;   // one past the value
    std::string_view name;
    std::string_view value;
};

struct Tag {
    std::string_view name;
    std::vector<Attribute> attributes;
    size_t name_end = 0;
    size_t end = 0;  // one past the closing ">", or the end of the text
    bool self_closing = false;
};

// A start tag at text[at] == '<' followed by a letter, read as the HTML tokenizer reads it.
Tag read_start_tag(std::string_view text, size_t at) {
    Tag tag;
    size_t i = at + 1;
    while (i < text.size() && !is_space(text[i]) && text[i] != '/' && text[i] != '>') ++i;
    tag.name = text.substr(at + 1, i - at - 1);
    tag.name_end = i;
    while (true) {
        size_t lead = i;
        bool slash = false;
        while (i < text.size() && (is_space(text[i]) || text[i] == '/')) slash = text[i++] == '/';
        if (i >= text.size()) {
            tag.end = text.size();
            return tag;
        }
        if (text[i] == '>') {
            tag.self_closing = slash && text[i - 1] == '/';
            tag.end = i + 1;
            return tag;
        }
        size_t name_start = i++;  // a leading "=" belongs to the name
        while (i < text.size() && !is_space(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=') ++i;
        Attribute attribute{lead, i, text.substr(name_start, i - name_start), {}};
        size_t after = i;
        while (after < text.size() && is_space(text[after])) ++after;
        if (after < text.size() && text[after] == '=') {
            i = after + 1;
            while (i < text.size() && is_space(text[i])) ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                size_t close = text.find(text[i], i + 1);
                size_t stop = close == npos ? text.size() : close;
                attribute.value = text.substr(i + 1, stop - i - 1);
                i = close == npos ? text.size() : close + 1;
            } else {
                size_t begin = i;
                while (i < text.size() && !is_space(text[i]) && text[i] != '>') ++i;
                attribute.value = text.substr(begin, i - begin);
            }
        }
        attribute.end = i;
        tag.attributes.push_back(attribute);
    }
}

// One past the end of the markup at text[at] == '<' that is not a start tag: an end tag, a comment, a
// declaration or a processing instruction. Each ends at its first ">", as far as this scan goes: whatever
// follows is read as markup again, so a comment or CDATA section can never hide a tag that a browser
// would see (an HTML parser ends comments early at "--!>", and CDATA outside SVG at its first ">").
size_t other_markup_end(std::string_view text, size_t at) {
    size_t close = text.find('>', at + 1);
    return close == npos ? text.size() : close + 1;
}

bool starts_tag(std::string_view text, size_t at) { return at + 1 < text.size() && is_alpha(text[at + 1]); }
bool starts_other_markup(std::string_view text, size_t at) {
    return at + 1 < text.size() && (text[at + 1] == '!' || text[at + 1] == '?' || text[at + 1] == '/');
}

// One past the end tag that closes the element whose start tag ends at `from`; nested elements of the
// same name are counted. Without one the element runs to the end of the text.
size_t element_end(std::string_view text, size_t from, const std::string& local) {
    int depth = 1;
    for (size_t at = text.find('<', from); at != npos; at = text.find('<', at)) {
        if (starts_tag(text, at)) {
            Tag inner = read_start_tag(text, at);
            if (!inner.self_closing && local_name(inner.name) == local) ++depth;
            at = inner.end;
        } else if (at + 2 < text.size() && text[at + 1] == '/' && is_alpha(text[at + 2])) {
            size_t name_end = at + 2;
            while (name_end < text.size() && !is_space(text[name_end]) && text[name_end] != '/' && text[name_end] != '>')
                ++name_end;
            size_t end = other_markup_end(text, at);
            if (local_name(text.substr(at + 2, name_end - at - 2)) == local && --depth == 0) return end;
            at = end;
        } else if (starts_other_markup(text, at)) {
            at = other_markup_end(text, at);
        } else {
            ++at;
        }
    }
    return text.size();
}

// The value as the browser uses it: character references decoded, then white space and control bytes
// dropped (URL parsing ignores them), in lower case.
std::string url_view(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '&') {
            bool named = false;
            for (auto [reference, decoded] : {std::pair{"&colon;", ':'}, std::pair{"&Tab;", '\t'},
                                              std::pair{"&NewLine;", '\n'}}) {
                std::string_view name(reference);
                if (value.substr(i, name.size()) != name) continue;
                out += decoded;
                i += name.size() - 1;
                named = true;
                break;
            }
            if (named) continue;
            if (value.substr(i, 2) == "&#") {
                size_t j = i + 2;
                bool hex = j < value.size() && (value[j] == 'x' || value[j] == 'X');
                if (hex) ++j;
                std::uint32_t code = 0;
                size_t digits = 0;
                for (; j < value.size(); ++j, ++digits) {
                    char d = lower(value[j]);
                    int digit = d >= '0' && d <= '9' ? d - '0' : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10 : -1;
                    if (digit < 0) break;
                    if (code < 0x110000) code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
                }
                if (digits > 0) {
                    if (j < value.size() && value[j] == ';') ++j;
                    if (code < 0x80) out += static_cast<char>(code);
                    else out += '?';
                    i = j - 1;
                    continue;
                }
            }
        }
        out += c;
    }
    std::string cleaned;
    for (char c : out)
        if (static_cast<unsigned char>(c) > 0x20 && c != 0x7f) cleaned += lower(c);
    return cleaned;
}

// Event attributes, javascript: URLs, and values holding "<": not well-formed in SVG, and where a browser
// reads the element as raw text they would hide a tag from this scan.
bool is_dropped_attribute(const Attribute& attribute) {
    if (attribute.name.size() >= 2 && lower(attribute.name[0]) == 'o' && lower(attribute.name[1]) == 'n') return true;
    if (attribute.value.find('<') != npos) return true;
    return url_view(attribute.value).find("javascript:") != npos;
}

}  // namespace

std::string sanitize_svg(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    size_t at = 0;
    while (at < svg.size()) {
        size_t open = svg.find('<', at);
        if (open == npos) {
            out.append(svg.substr(at));
            break;
        }
        out.append(svg.substr(at, open - at));
        if (starts_tag(svg, open)) {
            Tag tag = read_start_tag(svg, open);
            if (is_dropped_element(tag.name)) {
                at = tag.self_closing ? tag.end : element_end(svg, tag.end, local_name(tag.name));
                continue;
            }
            size_t copied = open;
            for (const Attribute& attribute : tag.attributes) {
                if (!is_dropped_attribute(attribute)) continue;
                out.append(svg.substr(copied, attribute.lead - copied));
                copied = attribute.end;
            }
            out.append(svg.substr(copied, tag.end - copied));
            at = tag.end;
        } else if (starts_other_markup(svg, open)) {
            size_t end = other_markup_end(svg, open);
            out.append(svg.substr(open, end - open));
            at = end;
        } else {
            out += '<';
            at = open + 1;
        }
    }
    return out;
}

}  // namespace Lumora
