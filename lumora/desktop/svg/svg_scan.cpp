// The element table of an SVG text: one forward pass over tags, comments and CDATA with a stack of open
// elements. No XML parser: quotes are not looked at when a tag's ">" is searched, and end tags close the
// innermost open element whatever their name, so broken text still gives a usable table.
#include <string_view>

#include "lumora/desktop/svg/svg_animation.h"

namespace Lumora {
namespace {

// Fills model.elements in the order of the start tags, with attributes, text, parent indices and
// byte offsets into model.source. A start tag appends an element and, unless it closes itself,
// puts its index on the stack; an end tag pops that index and records where the element ends. The
// stack holds indices, not pointers, because appending to the vector can move its elements. A
// parent is appended before its children, so its index is always the smaller one.
constexpr std::size_t npos = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void skip_spaces(std::string_view s, std::size_t& i, std::size_t limit) {
    while (i < limit && is_space(s[i])) ++i;
}

// The tag from its "<" at start to its ">" at close.
void scan_start_tag(SvgModel& model, std::vector<int>& open, std::size_t start, std::size_t close, bool self_closing) {
    std::string_view s = model.source;
    SvgElement element;
    std::size_t i = start + 1;
    while (i < close && !is_space(s[i]) && s[i] != '>' && s[i] != '/') ++i;
    element.name = std::string(s.substr(start + 1, i - start - 1));
    element.tag_start = start;
    element.name_end = i;
    while (i < close) {
        if (is_space(s[i]) || s[i] == '/') {
            ++i;
            continue;
        }
        if (s[i] == '>') break;
        std::size_t name_start = i;
        while (i < close && s[i] != '=' && !is_space(s[i]) && s[i] != '>') ++i;
        SvgAttribute attribute;
        attribute.name = std::string(s.substr(name_start, i - name_start));
        skip_spaces(s, i, close);
        if (i < close && s[i] == '=') {
            ++i;
            skip_spaces(s, i, close);
            if (i < close && (s[i] == '"' || s[i] == '\'')) {
                const char quote = s[i];
                const std::size_t value_start = i + 1;
                std::size_t value_end = s.find(quote, value_start);
                // A closing quote that is missing or lies beyond the tag must not pull later text
                // into the value, so the value stops at close. The step past value_end then also
                // ends the loop.
                if (value_end == npos || value_end > close) value_end = close;
                attribute.value = std::string(s.substr(value_start, value_end - value_start));
                attribute.value_start = value_start;
                attribute.value_end = value_end;
                i = value_end + 1;
            }
            // An unquoted value is read on as further attribute names.
        }
        // A stray "=" gives an empty name; its value has been read past by now, and the pair is
        // dropped.
        if (!attribute.name.empty()) element.attributes.push_back(std::move(attribute));
    }
    // Read before this element goes on the stack, otherwise it would become its own parent.
    element.parent = open.empty() ? -1 : open.back();
    const int index = static_cast<int>(model.elements.size());
    // A self-closing element gets its end here, one past its ">", and stays off the stack, so the
    // text after it goes to the enclosing element.
    if (self_closing) element.end = close + 1;
    model.elements.push_back(std::move(element));
    if (!self_closing) open.push_back(index);
}

}  // namespace

void scan_svg_elements(SvgModel& model) {
    std::string_view s = model.source;
    std::vector<int> open;
    // Looked up anew for each piece of text, since a pointer kept across scan_start_tag could
    // dangle once the vector grows. Null outside any element, where text is dropped.
    auto top_text = [&]() -> std::string* { return open.empty() ? nullptr : &model.elements[open.back()].text; };
    std::size_t p = 0;
    while (p < s.size()) {
        if (s[p] != '<') {
            const std::size_t next = s.find('<', p);
            if (next == npos) break;
            if (std::string* text = top_text()) text->append(s.substr(p, next - p));
            p = next;
            continue;
        }
        // Comments and CDATA must be tested before the general "<!" case, which stops at the first
        // ">" and would end "<!-- a > b -->" too early.
        if (s.compare(p, 4, "<!--") == 0) {
            const std::size_t close = s.find("-->", p + 4);
            if (close == npos) break;
            p = close + 3;
            continue;
        }
        if (s.compare(p, 9, "<![CDATA[") == 0) {
            const std::size_t close = s.find("]]>", p + 9);
            // An unclosed section gives the rest of the source as text before the scan stops.
            if (std::string* text = top_text())
                text->append(s.substr(p + 9, (close == npos ? s.size() : close) - (p + 9)));
            if (close == npos) break;
            p = close + 3;
            continue;
        }
        const char after = p + 1 < s.size() ? s[p + 1] : '\0';
        if (after == '?' || after == '!') {
            const std::size_t close = s.find('>', p + 1);
            if (close == npos) break;
            p = close + 1;
            continue;
        }
        const std::size_t close = s.find('>', p);
        if (after == '/') {
            if (!open.empty()) {
                // An end tag cut off by the end of the text still closes its element, at the end
                // of the source. With nothing open, an end tag is skipped.
                model.elements[open.back()].end = close == npos ? s.size() : close + 1;
                open.pop_back();
            }
            if (close == npos) break;
            p = close + 1;
            continue;
        }
        // A start tag without ">" adds no element and ends the scan.
        if (close == npos) break;
        scan_start_tag(model, open, p, close, close > p + 1 && s[close - 1] == '/');
        p = close + 1;
    }
}

}  // namespace Lumora
