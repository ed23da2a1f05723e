#include "docengine/pages/comment_text.h"

#include "docengine/pages/html_writer.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

namespace Quillmark {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::size_t first_non_blank(const std::string& line) {
    std::size_t p = 0;
    while (p < line.size() && is_blank(line[p])) ++p;
    return p;
}

std::string strip_line_marker(const std::string& line, bool line_style) {
    std::size_t p = first_non_blank(line);
    if (p == line.size()) return line;
    if (line_style && line.compare(p, 2, "//") == 0) {
        std::size_t q = p + 2;
        while (q < line.size() && (line[q] == '/' || line[q] == '!' || line[q] == '<')) ++q;
        if (q < line.size() && line[q] == ' ') ++q;
        return line.substr(q);
    }
    if (line[p] == '*') {
        if (p + 1 == line.size()) return {};
        if (is_blank(line[p + 1])) return line.substr(p + 2);
    }
    return line;
}

std::string trim(const std::string& text, const char* set) {
    std::size_t first = text.find_first_not_of(set);
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

// One comment of one style: a run of line comments, or one block comment.
std::string clean_one_comment(const std::string& raw) {
    std::string text = raw;
    std::size_t start = text.find_first_not_of(" \t\r\n");
    bool line_style = start != std::string::npos && text.compare(start, 2, "//") == 0;
    // Block markers are looked for in block comments only: a line comment may mention "/*" or "*/" as text.
    if (!line_style && text.size() >= 2) {
        std::size_t open = text.find("/*");
        if (open != std::string::npos) {
            std::size_t length = open + 2 < text.size() && text[open + 2] == '*' ? 3 : 2;
            text.erase(open, length);
            if (open < text.size() && (text[open] == '!' || text[open] == '<')) text.erase(open, 1);
        }
    }
    if (!line_style && text.size() >= 2) {
        std::size_t close = text.rfind("*/");
        if (close != std::string::npos) text.erase(close, 2);
    }

    std::vector<std::string> lines = split_lines(text);
    std::size_t indent = std::numeric_limits<std::size_t>::max();
    for (std::string& line : lines) {
        line = strip_line_marker(line, line_style);
        std::size_t p = first_non_blank(line);
        if (p < line.size()) indent = std::min(indent, p);
    }
    if (indent == std::numeric_limits<std::size_t>::max()) return {};

    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        const std::string& line = lines[i];
        if (first_non_blank(line) < line.size()) joined += line.substr(indent);
    }
    return trim(joined, " \t\n\r");
}

// libclang hands over adjacent comments as one text ("/// Brief." and a "/** ... */" block below it): each
// run of line comments and each block comment, up to the first text that is neither.
std::vector<std::string> split_comments(const std::string& raw) {
    std::vector<std::string> pieces;
    std::size_t i = 0;
    const std::size_t n = raw.size();
    while (true) {
        i = raw.find_first_not_of(" \t\r\n", i);
        if (i == std::string::npos) break;
        const std::size_t start = i;
        if (raw.compare(i, 2, "//") == 0) {
            std::size_t end = raw.find('\n', i);
            while (end != std::string::npos) {
                const std::size_t next = raw.find_first_not_of(" \t\r", end + 1);
                if (next == std::string::npos || raw.compare(next, 2, "//") != 0) break;
                end = raw.find('\n', next);
            }
            i = end == std::string::npos ? n : end;
        } else if (raw.compare(i, 2, "/*") == 0) {
            const std::size_t close = raw.find("*/", i + 2);
            i = close == std::string::npos ? n : close + 2;
        } else {
            i = n;
        }
        pieces.push_back(raw.substr(start, i - start));
    }
    return pieces;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What Markdown links as `<scheme:...>`: a scheme of 2 to 32 letters, digits, "+", "." or "-", starting with a
// letter, then ":". Returns the scheme, or "" when the span is no such link.
std::string autolink_scheme(std::string_view span) {
    const std::size_t colon = span.find(':');
    if (colon == std::string_view::npos || colon < 2 || colon > 32 || !is_letter(span[0])) return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = span[i];
        if (!is_letter(c) && !is_digit(c) && c != '+' && c != '.' && c != '-') return {};
    }
    std::string scheme(span.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

// True for the `<...>` span (without its brackets) that is C++ text, which Markdown could take for a link.
bool is_false_autolink(std::string_view span) {
    if (span.find("::") != std::string_view::npos) return true;
    const std::string scheme = autolink_scheme(span);
    // No scheme: a mail address (`<name@example.org>`, which has no ":") or no link at all.
    if (scheme.empty()) return false;
    return scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "mailto";
}

// The element names of HTML that comments write on purpose (`text<br>`, `x<em>`), in lower case: `Matcher<U>`
// and `Tuple<S>` name template parameters. Any other name right after a name is a template argument list
// (`Action<T>`, `vector<int>`), which HTML would swallow as a tag.
bool is_html_element(const std::string& name) {
    static const std::set<std::string> ELEMENTS = {
        "a", "abbr", "b", "big", "blockquote", "br", "caption", "center", "cite", "code", "col", "dd", "del",
        "dfn", "div", "dl", "dt", "em", "font", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "i", "img", "ins",
        "kbd", "li", "ol", "p", "pre", "q", "s", "samp", "small", "span", "strike", "strong", "sub", "sup",
        "table", "tbody", "td", "tfoot", "th", "thead", "tr", "tt", "u", "ul"};
    return ELEMENTS.count(name) != 0;
}

// A "<" right after a name that opens what HTML would read as a tag of no HTML element.
bool is_template_argument_list(const std::string& line, std::size_t open) {
    if (open == 0 || open + 1 >= line.size()) return false;
    const char before = line[open - 1];
    if (!is_letter(before) && !is_digit(before) && before != '_') return false;
    std::size_t end = open + 1;
    while (end < line.size() && (is_letter(line[end]) || is_digit(line[end]) || line[end] == '_')) ++end;
    if (end == open + 1 || !is_letter(line[open + 1])) return false;
    return !is_html_element(line.substr(open + 1, end - open - 1));
}

std::size_t leading_columns(const std::string& line) {
    std::size_t columns = 0;
    for (char c : line) {
        if (c == ' ') ++columns;
        else if (c == '\t') columns += 4 - columns % 4;
        else break;
    }
    return columns;
}

// The fence a line opens or closes ("```", "~~~~"), or "" when it is none.
std::string fence_of(const std::string& line) {
    const std::size_t p = first_non_blank(line);
    if (p > 3 || p == line.size() || (line[p] != '`' && line[p] != '~')) return {};
    std::size_t end = p;
    while (end < line.size() && line[end] == line[p]) ++end;
    return end - p >= 3 ? line.substr(p, end - p) : std::string();
}

// One line of text outside code blocks, with its false autolinks escaped.
std::string protect_line(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            out.append(line, i, 2);
            ++i;
        } else if (c == '`') {
            std::size_t run = i;
            while (run < line.size() && line[run] == '`') ++run;
            const std::string ticks = line.substr(i, run - i);
            // A code span closes with a run of exactly as many backticks.
            std::size_t close = line.find(ticks, run);
            while (close != std::string::npos && close + ticks.size() < line.size() && line[close + ticks.size()] == '`') {
                std::size_t past = close;
                while (past < line.size() && line[past] == '`') ++past;
                close = line.find(ticks, past);
            }
            const std::size_t end = close == std::string::npos ? run : close + ticks.size();
            out.append(line, i, end - i);
            i = end - 1;
        } else if (c == '<') {
            std::size_t end = i + 1;
            while (end < line.size() && line[end] != '>' && line[end] != '<' && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '\n')
                ++end;
            const bool closed = end < line.size() && line[end] == '>';
            if ((closed && is_false_autolink(std::string_view(line).substr(i + 1, end - i - 1))) ||
                is_template_argument_list(line, i))
                out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string comment_markdown(const std::string& cleaned) {
    if (cleaned.find('<') == std::string::npos) return cleaned;
    std::string out;
    out.reserve(cleaned.size() + 8);
    // The lines of one paragraph are protected together: a code span may go on over a line break.
    std::string paragraph;
    bool in_paragraph = false;
    auto flush = [&] {
        if (in_paragraph) out += protect_line(paragraph);
        paragraph.clear();
        in_paragraph = false;
    };
    std::string fence;
    bool code_may_start = true;  // an indented line here starts a code block, not a paragraph's next line
    bool in_indented_code = false;
    const std::vector<std::string> lines = split_lines(cleaned);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string separator = i > 0 ? "\n" : "";
        const bool blank = first_non_blank(line) == line.size();
        const std::string marker = fence_of(line);
        const bool code = fence.empty() && marker.empty() && !blank && leading_columns(line) >= 4 &&
                          (code_may_start || in_indented_code);
        if (!fence.empty() || !marker.empty() || code || blank) {
            flush();
            out += separator + line;
            if (!fence.empty()) {
                if (!marker.empty() && marker[0] == fence[0] && marker.size() >= fence.size()) fence.clear();
            } else if (!marker.empty()) {
                fence = marker;
            }
            if (!blank) in_indented_code = code;
            // After a blank line, a block of code or a closed fence, an indented line is code again.
            code_may_start = true;
            continue;
        }
        in_indented_code = false;
        const bool heading = line[first_non_blank(line)] == '#';
        if (heading) {
            flush();
            out += separator + protect_line(line);
        } else {
            if (!in_paragraph) out += separator;
            else paragraph += separator;
            paragraph += line;
            in_paragraph = true;
        }
        code_may_start = heading;
    }
    flush();
    return out;
}

std::string clean_comment(const std::string& raw) {
    const std::vector<std::string> pieces = split_comments(raw);
    if (pieces.size() < 2) return clean_one_comment(raw);
    // Each comment is a paragraph of its own.
    std::string joined;
    for (const std::string& piece : pieces) {
        const std::string cleaned = clean_one_comment(piece);
        if (cleaned.empty()) continue;
        if (!joined.empty()) joined += "\n\n";
        joined += cleaned;
    }
    return joined;
}

std::string comment_brief(const std::string& raw) {
    std::string summary;
    for (const std::string& line : split_lines(clean_comment(raw))) {
        std::size_t p = first_non_blank(line);
        if (p == line.size()) break;
        if (line.compare(p, 3, "```") == 0 || line[p] == '>' || line[p] == '#') break;
        if (!summary.empty()) summary += ' ';
        summary += line.substr(p);
    }
    return inline_text_to_html(summary);
}

std::string inline_text_to_html(const std::string& text) {
    std::string linked;
    linked.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[' && i + 1 < text.size()) {
            std::size_t middle = text.find("](", i);
            std::size_t end = middle == std::string::npos ? std::string::npos : text.find(')', middle);
            if (end != std::string::npos) {
                linked.append(text, i + 1, middle - i - 1);
                i = end;
                continue;
            }
        }
        linked += text[i];
    }

    std::string out;
    out.reserve(linked.size());
    bool in_code = false;
    std::string run;
    auto flush = [&] {
        out += escape_html(run);
        run.clear();
    };
    for (char c : linked) {
        if (c == '`') {
            flush();
            out += in_code ? "</code>" : "<code>";
            in_code = !in_code;
        } else {
            run += c;
        }
    }
    flush();
    if (in_code) out += "</code>";
    return out;
}

}  // namespace Quillmark
