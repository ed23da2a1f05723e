#include "docengine/pages/comment_text.h"

#include "docengine/pages/comment_html.h"
#include "docengine/pages/html_writer.h"
#include "markdown/markdown.h"

#include <algorithm>
#include <limits>
#include <optional>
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

// True for the `<...>` span (without its brackets) that Markdown links as a web or mail address: C++ text such
// as `<fmt::context>` or `<file:x>` is none.
bool is_address_autolink(std::string_view span) {
    if (span.find("::") != std::string_view::npos) return false;
    const std::string scheme = autolink_scheme(span);
    if (scheme.empty()) return span.find('@') != std::string_view::npos;
    return scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "mailto";
}

// The length of the `<...>` at `open` that Markdown links as a web or mail address, brackets included; 0 for
// any other "<".
std::size_t address_autolink_length(const std::string& line, std::size_t open) {
    std::size_t end = open + 1;
    while (end < line.size() && line[end] != '>' && line[end] != '<' && line[end] != ' ' && line[end] != '\t' &&
           line[end] != '\n')
        ++end;
    if (end == line.size() || line[end] != '>') return 0;
    return is_address_autolink(std::string_view(line).substr(open + 1, end - open - 1)) ? end + 1 - open : 0;
}

// True for a "<" that Markdown would read as the start of a link or of raw HTML, when it opens no tag a comment
// may write and no address: `<value>`, `vector<int>`, `<fmt::context>`, `</x>`, `<!x`.
bool opens_markup(const std::string& line, std::size_t open) {
    const char next = open + 1 < line.size() ? line[open + 1] : '\0';
    return is_letter(next) || next == '/' || next == '!' || next == '?';
}

bool is_name_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

// The code span that opens with the backticks at `at`: one past its closing run of as many backticks, or one
// past the opening run when none closes it (the backticks are then text).
std::size_t code_span_end(const std::string& text, std::size_t at) {
    std::size_t run = at;
    while (run < text.size() && text[run] == '`') ++run;
    const std::size_t ticks = run - at;
    for (std::size_t close = text.find('`', run); close != std::string::npos; close = text.find('`', close)) {
        std::size_t past = close;
        while (past < text.size() && text[past] == '`') ++past;
        if (past - close == ticks) return past;
        close = past;
    }
    return run;
}

// An inline link `[text](destination "title")`, by Markdown's rules in short: the text runs to its matching
// "]" (code spans and escaped brackets kept whole), "(" follows at once, then a destination in "<>" or with
// balanced parentheses, an optional title and ")".
struct InlineLink {
    std::size_t text_end = 0;  // the "]"; 0: no link opens there
    std::size_t end = 0;       // one past the ")"
    bool empty_destination = false;
};

// The inline links of one text. Brackets are paired once, so a text of many "[" is read in linear time; a
// destination or title longer than any address is no link.
class InlineLinks {
public:
    explicit InlineLinks(const std::string& text) : text(text), closing(text.size(), std::string::npos) {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '`') {
                i = code_span_end(text, i) - 1;
            } else if (text[i] == '[') {
                open.push_back(i);
            } else if (text[i] == ']' && !open.empty()) {
                closing[open.back()] = i;
                open.pop_back();
            }
        }
    }

    InlineLink at(std::size_t open) const {
        const std::size_t n = text.size();
        std::size_t i = closing[open];
        if (i == std::string::npos || i + 1 >= n || text[i + 1] != '(') return {};
        InlineLink link;
        link.text_end = i;
        auto skip_blanks = [&] {
            while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
        };
        i += 2;
        skip_blanks();
        const std::size_t destination = i;
        const std::size_t limit = std::min(n, i + MAX_ADDRESS);
        if (i < n && text[i] == '<') {
            const std::size_t close = text.find_first_of(">\n", i + 1);
            if (close >= limit || text[close] != '>') return {};
            link.empty_destination = close == i + 1;
            i = close + 1;
        } else {
            for (int depth = 0; i < limit && text[i] != ' ' && text[i] != '\t' && text[i] != '\n'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                } else if (text[i] == '(') {
                    ++depth;
                } else if (text[i] == ')' && depth-- == 0) {
                    break;
                }
            }
            if (i >= limit) return {};
            link.empty_destination = i == destination;
        }
        skip_blanks();
        if (i < n && (text[i] == '"' || text[i] == '\'' || text[i] == '(')) {
            // Searched within the address limit only, so that many unclosed titles stay linear.
            const std::size_t close = std::string_view(text)
                                          .substr(0, std::min(n, i + MAX_ADDRESS))
                                          .find(text[i] == '(' ? ')' : text[i], i + 1);
            if (close == std::string_view::npos) return {};
            i = close + 1;
            skip_blanks();
        }
        if (i >= n || text[i] != ')') return {};
        link.end = i + 1;
        return link;
    }

private:
    static constexpr std::size_t MAX_ADDRESS = 4096;
    const std::string& text;
    std::vector<std::size_t> closing;  // per "[": the "]" that closes it; npos: none
};

// A link the comment means: its "[" follows no name or bracket (C++'s `operator[](size_type)`, `v[i](x)`), its
// text holds a word (a letter, digit or non-ASCII character; a lambda's capture `[&](x)` holds none) and its
// destination is not empty. Anything else would be a link without text or to nowhere: it stays as written.
bool is_comment_link(const std::string& text, std::size_t open, const InlineLink& link) {
    if (link.text_end == 0 || link.empty_destination) return false;
    if (open > 0 && (is_name_char(text[open - 1]) || text[open - 1] == ']' || text[open - 1] == ')')) return false;
    for (std::size_t i = open + 1; i < link.text_end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (is_letter(text[i]) || is_digit(text[i]) || c >= 0x80) return true;
    }
    return false;
}

std::size_t leading_columns(const std::string& line) {
    std::size_t columns = 0;
    for (char c : line) {
        if (c == ' ')
            ++columns;
        else if (c == '\t')
            columns += 4 - columns % 4;
        else
            break;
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

// One paragraph or heading outside code blocks: what Markdown would take for a link or raw HTML where the
// comment writes text becomes an entity, so it is shown as written.
std::string protect_line(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    std::optional<InlineLinks> links;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            out.append(line, i, 2);
            ++i;
        } else if (c == '`') {
            const std::size_t end = code_span_end(line, i);
            out.append(line, i, end - i);
            i = end - 1;
        } else if (c == '<') {
            // Tags and addresses are copied whole; any other markup "<" becomes an entity, not a backslash
            // escape, which a block of raw HTML would show.
            std::size_t whole = comment_tag_length(line, i);
            if (whole == 0) whole = address_autolink_length(line, i);
            if (whole > 0) {
                out.append(line, i, whole);
                i += whole - 1;
            } else {
                out += opens_markup(line, i) ? "&lt;" : "<";
            }
        } else if (c == '[' && (i == 0 || line[i - 1] != '!')) {
            if (!links) links.emplace(line);
            const InlineLink link = links->at(i);
            out += link.text_end != 0 && !is_comment_link(line, i, link) ? "&#91;" : "[";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string comment_markdown(const std::string& cleaned) {
    if (cleaned.find_first_of("<[") == std::string::npos) return cleaned;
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
            if (!in_paragraph)
                out += separator;
            else
                paragraph += separator;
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
    std::string out;
    out.reserve(text.size());
    bool in_code = false;
    std::string run;
    auto flush = [&] {
        out += escape_html(run);
        run.clear();
    };
    // The "]" of the link being written, and where its destination ends: the link is written as its text.
    std::size_t link_text_end = std::string::npos;
    InlineLink link;
    std::optional<InlineLinks> links;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == link_text_end) {
            i = link.end - 1;
            link_text_end = std::string::npos;
        } else if (c == '`') {
            flush();
            out += in_code ? "</code>" : "<code>";
            in_code = !in_code;
        } else if (c == '[' && !in_code && link_text_end == std::string::npos) {
            if (!links) links.emplace(text);
            link = links->at(i);
            if (is_comment_link(text, i, link))
                link_text_end = link.text_end;
            else
                run += c;
        } else {
            run += c;
        }
    }
    flush();
    if (in_code) out += "</code>";
    return out;
}

std::string comment_description_html(const std::string& cleaned) {
    return balance_comment_html(markdown_to_html(comment_markdown(cleaned)));
}

}  // namespace Quillmark
