/*
 * Walks a text once from left to right and yields its image references as offsets into that text,
 * with the label copied out. next() jumps from one '!' or '<' to the next and offers each such
 * position to the matchers. These share the Finders and two remembered results between calls,
 * which hold only while one text is scanned at rising positions. The text is viewed, not copied,
 * so it has to outlive the scanner.
 */
#include "docengine/pages/image_references.h"

namespace Quillmark {

namespace {

constexpr std::size_t NPOS = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_word(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::size_t skip_spaces(std::string_view text, std::size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

}  // namespace

// No character of the set lies between from and hit, so one answer serves the whole range. After a
// search from 5 that hit 20, a query at 12 returns 20 at once and a query at 21 searches again. A
// miss stores NPOS as the hit, which then answers all later positions too.
std::size_t ImageReferenceScanner::Finder::find(std::string_view text, std::size_t at) {
    if (from != NPOS && at >= from && at <= hit) return hit;
    from = at;
    hit = text.find_first_of(set, at);
    return hit;
}

std::optional<ImageReference> ImageReferenceScanner::next() {
    while (position < text.size()) {
        std::size_t at = text.find_first_of("!<", position);
        if (at == NPOS) break;
        std::optional<ImageReference> found;
        if (text[at] == '!') {
            found = match_wiki(at);
            // A failed wiki match can still be a Markdown image: "![[a](b)" gives the label "[a"
            // and the target "b".
            if (!found) found = match_markdown(at);
        } else {
            found = match_html(at);
        }
        if (found) {
            position = found->end;
            return found;
        }
        position = at + 1;
    }
    position = text.size();
    return std::nullopt;
}

std::optional<ImageReference> ImageReferenceScanner::match_wiki(std::size_t at) {
    if (text.compare(at, 3, "![[") != 0) return std::nullopt;
    std::size_t start = at + 3;
    std::size_t stop = wiki_stop.find(text, start);
    // Rejects an empty target, as in "![[]]" or "![[|x]]".
    if (stop == NPOS || stop == start) return std::nullopt;
    ImageReference ref;
    ref.kind = ImageReference::Kind::WikiEmbed;
    ref.begin = at;
    ref.target_begin = start;
    ref.target_end = stop;
    std::size_t close = stop;
    if (text[stop] == '|') {
        std::size_t label_start = stop + 1;
        close = wiki_label_stop.find(text, label_start);
        if (close == NPOS || close == label_start) return std::nullopt;
        ref.label = std::string(text.substr(label_start, close - label_start));
    }
    if (text.compare(close, 2, "]]") != 0) return std::nullopt;
    ref.end = close + 2;
    return ref;
}

std::optional<ImageReference> ImageReferenceScanner::match_markdown(std::size_t at) {
    if (text.compare(at, 2, "![") != 0) return std::nullopt;
    std::size_t bracket = alt_stop.find(text, at + 2);
    if (bracket == NPOS) return std::nullopt;
    // The remembered result depends on the bracket alone, so it holds just the target and the end.
    // Kind, begin and label differ for each "![" and are filled in below.
    if (bracket != last_bracket) {
        last_bracket = bracket;
        last_bracket_result.reset();
        if (text.compare(bracket, 2, "](") == 0) {
            std::size_t target = skip_spaces(text, bracket + 2);
            std::size_t target_end = target_stop.find(text, target);
            if (target_end == NPOS) target_end = text.size();
            // What follows the target up to the next ')' is skipped: in ![a](b.png "T") the target
            // is b.png and the reference ends after the ')'. An empty target gives no match.
            std::size_t close = target_end == target ? NPOS : title_stop.find(text, target_end);
            if (close != NPOS) {
                ImageReference ref;
                ref.target_begin = target;
                ref.target_end = target_end;
                ref.end = close + 1;
                last_bracket_result = ref;
            }
        }
    }
    if (!last_bracket_result) return std::nullopt;
    ImageReference ref = *last_bracket_result;
    ref.kind = ImageReference::Kind::MarkdownImage;
    ref.begin = at;
    ref.label = std::string(text.substr(at + 2, bracket - at - 2));
    return ref;
}

std::optional<ImageReference> ImageReferenceScanner::match_html(std::size_t at) {
    if (text.compare(at, 4, "<img") != 0) return std::nullopt;
    std::size_t after = at + 4;
    if (after < text.size() && is_word(text[after])) return std::nullopt;
    std::size_t run_end = tag_end.find(text, after);
    // With the text size in place of NPOS, an unclosed run can never equal the initial
    // failed_tag_end.
    if (run_end == NPOS) run_end = text.size();
    if (run_end == failed_tag_end) return std::nullopt;
    for (std::size_t p = after; p < run_end; ++p) {
        if (text.compare(p, 3, "src") != 0 || is_word(text[p - 1])) continue;
        std::size_t q = skip_spaces(text, p + 3);
        if (q >= text.size() || text[q] != '=') continue;
        q = skip_spaces(text, q + 1);
        if (q >= text.size() || (text[q] != '"' && text[q] != '\'')) continue;
        std::size_t value = q + 1;
        // Only src itself must start before run_end. In <img src="a>b.png"> the run ends inside
        // the value, yet the target is a>b.png and the reference ends at the last '>'.
        std::size_t value_end = value_stop.find(text, value);
        if (value_end == NPOS || value_end == value) continue;
        std::size_t close = value_tag_end.find(text, value_end + 1);
        if (close == NPOS) continue;
        ImageReference ref;
        ref.kind = ImageReference::Kind::HtmlImage;
        ref.begin = at;
        ref.end = close + 1;
        ref.target_begin = value;
        ref.target_end = value_end;
        return ref;
    }
    failed_tag_end = run_end;
    return std::nullopt;
}

}  // namespace Quillmark
