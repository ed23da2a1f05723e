#include "markdown/paragraph_cuts.h"

#include <md4c.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Quillmark {

namespace {

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// One physical line: [begin, end) is its text, `next` the start of the line after its line ending.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

// Lines as MD4C reads them: "\r\n", "\n" and "\r" each end one.
std::vector<Line> split_lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        const std::size_t next = (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1;
        lines.push_back({begin, i, next});
        begin = next;
        i = next - 1;
    }
    if (begin < text.size()) lines.push_back({begin, text.size(), text.size()});
    return lines;
}

bool is_blank(std::string_view text, const Line& line) {
    for (std::size_t i = line.begin; i < line.end; ++i)
        if (text[i] != ' ' && text[i] != '\t') return false;
    return true;
}

bool is_ascii_punct(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// ---------------------------------------------------------------------------------------------------------
// The structure pass: MD4C over a copy whose brackets are commas, with no permissive autolinks, so that no
// link or autolink walk is made (commas read as brackets do wherever brackets are plain text: in raw HTML,
// autolinks, escapes and flanking). It tells which paragraphs lie at the top level and where their code
// spans, raw HTML and autolinks are: those do not depend on links.

struct Range {
    std::size_t begin;
    std::size_t end;
    bool autolink;
};

struct Paragraph {
    std::size_t first = NONE;  // the first and past the last text offset reported inside it
    std::size_t last = 0;
    std::vector<Range> hidden;  // code spans, raw HTML and autolinks, in order
    bool unknown = false;       // a span whose place was not reported
};

// With a signature, every event is written into it as well (blocks with their details, spans, texts): two
// texts with the same signature have the same blocks, code spans, raw HTML, emphasis and strikethrough.
class StructurePass {
public:
    explicit StructurePass(std::string_view copy, std::string* signature = nullptr)
        : copy(copy), signature(signature) {}

    std::vector<Paragraph> run() {
        MD_PARSER parser{};
        parser.abi_version = 0;
        parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS;
        parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
            as(self).note_block('B', type, detail);
            return as(self).enter_block(type);
        };
        parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) {
            as(self).note('b', type);
            return as(self).leave_block(type);
        };
        parser.enter_span = [](MD_SPANTYPE type, void*, void* self) {
            as(self).note('S', type);
            return as(self).enter_span(type);
        };
        parser.leave_span = [](MD_SPANTYPE type, void*, void* self) {
            as(self).note('s', type);
            return as(self).leave_span(type);
        };
        parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
            as(self).note_text(type, text, size);
            return as(self).text(type, text, size);
        };
        if (md_parse(copy.data(), static_cast<MD_SIZE>(copy.size()), &parser, this) != 0) return {};
        return std::move(paragraphs);
    }

private:
    static StructurePass& as(void* self) { return *static_cast<StructurePass*>(self); }

    void note(char what, int type, std::initializer_list<unsigned> details = {}) {
        if (!signature) return;
        *signature += what;
        *signature += std::to_string(type);
        for (unsigned detail : details) *signature += ',' + std::to_string(detail);
        *signature += ';';
    }
    void note_block(char what, MD_BLOCKTYPE type, const void* detail) {
        switch (type) {
        case MD_BLOCK_UL: {
            const auto* d = static_cast<const MD_BLOCK_UL_DETAIL*>(detail);
            return note(what, type, {static_cast<unsigned>(d->is_tight), static_cast<unsigned char>(d->mark)});
        }
        case MD_BLOCK_OL: {
            const auto* d = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
            return note(what, type,
                        {d->start, static_cast<unsigned>(d->is_tight), static_cast<unsigned char>(d->mark_delimiter)});
        }
        case MD_BLOCK_LI: {
            const auto* d = static_cast<const MD_BLOCK_LI_DETAIL*>(detail);
            return note(what, type, {static_cast<unsigned>(d->is_task), static_cast<unsigned char>(d->task_mark)});
        }
        case MD_BLOCK_H: return note(what, type, {static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level});
        case MD_BLOCK_CODE:
            return note(what, type,
                        {static_cast<unsigned char>(static_cast<const MD_BLOCK_CODE_DETAIL*>(detail)->fence_char)});
        case MD_BLOCK_TABLE: {
            const auto* d = static_cast<const MD_BLOCK_TABLE_DETAIL*>(detail);
            return note(what, type, {d->col_count, d->head_row_count, d->body_row_count});
        }
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            return note(what, type, {static_cast<unsigned>(static_cast<const MD_BLOCK_TD_DETAIL*>(detail)->align)});
        default: return note(what, type);
        }
    }
    void note_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
        if (!signature) return;
        note('T', type, {size});
        signature->append(text, size);
    }

    int enter_block(MD_BLOCKTYPE type) {
        ++depth;
        if (type == MD_BLOCK_P && depth == 2) {
            paragraphs.emplace_back();
            in_paragraph = true;
        }
        return 0;
    }
    int leave_block(MD_BLOCKTYPE type) {
        if (type == MD_BLOCK_P && depth == 2 && in_paragraph) {
            end_html_run();
            in_paragraph = false;
        }
        --depth;
        return 0;
    }
    int enter_span(MD_SPANTYPE type) {
        if (!in_paragraph) return 0;
        end_html_run();
        if (type == MD_SPAN_CODE) span = {true, false, NONE, 0};
        if (type == MD_SPAN_A) span = {false, true, NONE, 0};
        return 0;
    }
    int leave_span(MD_SPANTYPE type) {
        if (!in_paragraph) return 0;
        end_html_run();
        Paragraph& p = paragraphs.back();
        if ((type == MD_SPAN_CODE && span.code) || (type == MD_SPAN_A && span.autolink)) {
            if (span.first == NONE) {
                p.unknown = true;
            } else if (span.code) {
                add_code_span(p);
            } else {
                p.hidden.push_back({span.first - 1, span.last + 1, true});  // its "<" and ">" too
            }
        }
        span = {};
        return 0;
    }
    int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
        if (!in_paragraph) return 0;
        Paragraph& p = paragraphs.back();
        const bool in_copy = text >= copy.data() && text + size <= copy.data() + copy.size() && size > 0;
        const std::size_t at = in_copy ? static_cast<std::size_t>(text - copy.data()) : NONE;
        if (in_copy) {
            p.first = std::min(p.first, at);
            p.last = std::max(p.last, at + size);
        }
        if (type == MD_TEXT_HTML) {
            if (in_copy) {
                if (html_first == NONE) html_first = at;
                html_last = at + size;
            }
            in_html = true;
            return 0;
        }
        end_html_run();
        if (in_copy && (span.code || span.autolink)) {
            if (span.first == NONE) span.first = at;
            span.last = at + size;
        }
        return 0;
    }

    // A run of raw HTML pieces is one construct (a tag over several lines comes in pieces).
    void end_html_run() {
        if (in_html && html_first != NONE) paragraphs.back().hidden.push_back({html_first, html_last, false});
        in_html = false;
        html_first = NONE;
    }

    // The content is reported without its backtick strings and the blanks and line breaks next to them.
    void add_code_span(Paragraph& p) {
        std::size_t begin = span.first;
        while (begin > 0 && (copy[begin - 1] == ' ' || copy[begin - 1] == '\t' || copy[begin - 1] == '\n' ||
                             copy[begin - 1] == '\r'))
            --begin;
        std::size_t end = span.last;
        while (end < copy.size() && (copy[end] == ' ' || copy[end] == '\t' || copy[end] == '\n' || copy[end] == '\r'))
            ++end;
        if (begin == 0 || copy[begin - 1] != '`' || end >= copy.size() || copy[end] != '`') {
            p.unknown = true;
            return;
        }
        while (begin > 0 && copy[begin - 1] == '`') --begin;
        while (end < copy.size() && copy[end] == '`') ++end;
        p.hidden.push_back({begin, end, false});
    }

    struct Span {
        bool code = false;
        bool autolink = false;
        std::size_t first = NONE;
        std::size_t last = 0;
    };

    std::string_view copy;
    std::string* signature;
    std::vector<Paragraph> paragraphs;
    int depth = 0;
    bool in_paragraph = false;
    Span span;
    bool in_html = false;
    std::size_t html_first = NONE;
    std::size_t html_last = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Character classes as MD4C's emphasis rules read them: 0 whitespace, 1 punctuation, 2 anything else, and 3
// for a character these tables do not know (the answer must then not depend on it).

enum : int { WHITESPACE = 0, PUNCTUATION = 1, OTHER = 2, UNKNOWN = 3 };

int code_point_class(std::uint32_t cp) {
    if (cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000)
        return WHITESPACE;
    struct Letters {
        std::uint32_t first;
        std::uint32_t last;
    };
    static constexpr Letters LETTERS[] = {
        {0xC0, 0xD6},   {0xD8, 0xF6},     {0xF8, 0x24F},    {0x386, 0x386},   {0x388, 0x38A},
        {0x38C, 0x38C}, {0x38E, 0x3A1},   {0x3A3, 0x3CE},   {0x400, 0x45F},   {0x5D0, 0x5EA},
        {0x620, 0x64A}, {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    };
    for (const Letters& range : LETTERS)
        if (cp >= range.first && cp <= range.last) return OTHER;
    return UNKNOWN;
}

int ascii_class(char c) {
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\n' || c == '\r') return WHITESPACE;
    return is_ascii_punct(c) ? PUNCTUATION : OTHER;
}

// The class of the character that starts at `at`, or of the one that ends just before `at`.
int class_at(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return ascii_class(text[at]);
    int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return UNKNOWN;
    std::uint32_t cp = byte & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return UNKNOWN;
        cp = (cp << 6) | (next & 0x3F);
    }
    return code_point_class(cp);
}
int class_before(std::string_view text, std::size_t at) {
    if (static_cast<unsigned char>(text[at - 1]) < 0x80) return ascii_class(text[at - 1]);
    std::size_t start = at - 1;
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return class_at(text, start);
}

// What a delimiter run may do, by MD4C's reading of what precedes and follows it.
struct RunRole {
    bool open = false;
    bool close = false;
    bool operator==(const RunRole& other) const { return open == other.open && close == other.close; }
};

RunRole emphasis_role(char c, int left, int right) {
    if (c == '_' && left == OTHER && right == OTHER) return {};  // an underscore inside a word is plain text
    return {right != WHITESPACE && right >= left, left != WHITESPACE && left >= right};
}
// Strikethrough tildes by the same rule, or by whitespace alone: a tilde whose role depends on which one is
// read as uncertain.
bool tilde_role(int left, int right, RunRole& role) {
    const RunRole by_flanking = emphasis_role('~', left, right);
    const RunRole by_blanks{right != WHITESPACE, left != WHITESPACE};
    role = by_flanking;
    return by_flanking == by_blanks;
}

// ---------------------------------------------------------------------------------------------------------
// The inline model of one paragraph: code spans, raw HTML and autolinks as the structure pass found them,
// links and emphasis followed in the order MD4C resolves them, as long as they nest plainly. Anything else
// (an emphasis closer that does not close the innermost opener, a link whose text holds another link, a
// permissive autolink around a delimiter, a destination that goes on past its line) makes the model
// uncertain from there on.

class InlineModel {
public:
    InlineModel(std::string_view text, const std::vector<Line>& lines, std::size_t first_line, std::size_t last_line,
                const std::vector<Range>& hidden)
        : text(text),
          lines(lines),
          first_line(first_line),
          count(last_line - first_line + 1),
          hidden(hidden),
          crossing(count + 1, 0) {}

    // For each boundary between two lines of the paragraph (after line first_line + i): whether no construct
    // spans it.
    std::vector<bool> free_boundaries() {
        scan();
        std::vector<bool> free(count - 1, false);
        int open = 0;
        for (std::size_t i = 0; i + 1 < count; ++i) {
            open += crossing[i];
            free[i] = open == 0 && (uncertain_from == NONE || i < uncertain_from);
        }
        return free;
    }

private:
    enum class Kind { Bracket, Emphasis };
    struct Opener {
        Kind kind;
        char c;
        std::size_t length;
        std::size_t line;
        std::size_t brackets_before;  // brackets and autolinks met before this one
    };

    const Line& line(std::size_t i) const { return lines[first_line + i]; }

    // Boundaries first..last-1 are spanned.
    void spans(std::size_t first, std::size_t last) {
        if (last <= first) return;
        ++crossing[first];
        --crossing[last];
    }
    void uncertain() {
        std::size_t from = at_line;
        for (const Opener& opener : stack) from = std::min(from, opener.line);
        uncertain_from = from;
    }

    void scan() {
        std::size_t next_hidden = 0;
        at_line = 0;
        std::size_t pos = line(0).begin;
        const std::size_t end = line(count - 1).end;
        while (pos < end && uncertain_from == NONE) {
            while (at_line + 1 < count && pos >= line(at_line).next) ++at_line;
            while (next_hidden < hidden.size() && hidden[next_hidden].end <= pos) ++next_hidden;
            if (next_hidden < hidden.size() && hidden[next_hidden].begin <= pos) {
                const Range& range = hidden[next_hidden++];
                const std::size_t from = at_line;
                while (at_line + 1 < count && range.end > line(at_line).next) ++at_line;
                // Over several lines, MD4C renders a code span's closing line as it renders what follows: the
                // lines around it stay with it.
                if (at_line > from) spans(from > 0 ? from - 1 : 0, std::min(at_line + 1, count - 1));
                if (range.autolink) ++brackets_met;
                pos = range.end;
                continue;
            }
            if (pos >= line(at_line).end) {
                pos = line(at_line).next;
                continue;
            }
            hidden_at = next_hidden < hidden.size() ? hidden[next_hidden].begin : NONE;
            pos = step(pos);
        }
    }

    std::size_t step(std::size_t pos) {
        const std::size_t line_end = line(at_line).end;
        switch (text[pos]) {
        case '\\':
            return pos + 1 < line_end && is_ascii_punct(text[pos + 1]) && pos + 1 != hidden_at ? pos + 2 : pos + 1;
        case '[':
            stack.push_back({Kind::Bracket, '[', 1, at_line, brackets_met++});
            ++open_brackets;
            return pos + 1;
        case ']': return close_bracket(pos);
        case '*':
        case '_':
        case '~': return delimiter_run(pos);
        case ':':
            if (pos + 2 < line_end && text[pos + 1] == '/' && text[pos + 2] == '/' && pos > line(at_line).begin &&
                is_alnum(text[pos - 1]))
                permissive_link(pos, true);
            return pos + 1;
        case '@': permissive_link(pos, false); return pos + 1;
        case 'w':
        case 'W':
            if (pos + 4 <= line_end && (text[pos + 1] | 0x20) == 'w' && (text[pos + 2] | 0x20) == 'w' &&
                text[pos + 3] == '.')
                permissive_link(pos, true);
            return pos + 1;
        default: return pos + 1;
        }
    }

    std::size_t close_bracket(std::size_t pos) {
        const bool after_link_text = url_ends_at == pos;
        url_ends_at = NONE;
        if (open_brackets == 0) {
            if (after_link_text) uncertain();  // a permissive link may take the "]" in
            return pos + 1;
        }
        if (stack.back().kind != Kind::Bracket) {
            uncertain();
            return pos + 1;
        }
        const Opener bracket = stack.back();
        stack.pop_back();
        --open_brackets;
        spans(bracket.line, at_line);
        const bool holds_links = brackets_met > bracket.brackets_before + 1;
        const std::size_t after = pos + 1;
        if (after < line(at_line).end && text[after] == '(') {
            const std::size_t destination_end = inline_link_end(after);
            // A link inside the text makes this one no link; a code span or tag begun in the destination
            // but ending past it cancels the link.
            if (holds_links || destination_end == NONE || (hidden_at != NONE && hidden_at < destination_end)) {
                uncertain();
                return after;
            }
            return destination_end;
        }
        if (after_link_text) uncertain();  // whether a reference resolves decides where the link ends
        return after;
    }

    // "(destination title)" on this line after "]", as MD4C reads an inline link; NONE for anything it
    // might read otherwise.
    std::size_t inline_link_end(std::size_t pos) const {
        const std::size_t end = line(at_line).end;
        auto skip_blanks = [&](std::size_t p) {
            while (p < end && (text[p] == ' ' || text[p] == '\t')) ++p;
            return p;
        };
        std::size_t p = skip_blanks(pos + 1);
        if (p >= end) return NONE;
        if (text[p] == ')') return p + 1;
        if (text[p] == '<') {
            for (++p; p < end && text[p] != '>'; ++p) {
                if (text[p] == '<') return NONE;
                if (text[p] == '\\' && p + 1 < end && is_ascii_punct(text[p + 1])) ++p;
            }
            if (p >= end) return NONE;
            ++p;
        } else {
            const std::size_t start = p;
            int depth = 0;
            while (p < end) {
                const char c = text[p];
                if (c == '\\' && p + 1 < end && is_ascii_punct(text[p + 1])) {
                    p += 2;
                    continue;
                }
                if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) break;
                if (c == '(' && ++depth > 32) return NONE;
                if (c == ')' && depth-- == 0) break;
                ++p;
            }
            if (depth > 0 || p == start) return NONE;
        }
        if (p < end && text[p] == ')') return p + 1;
        if (p >= end || (text[p] != ' ' && text[p] != '\t')) return NONE;
        p = skip_blanks(p);
        if (p >= end) return NONE;
        if (text[p] == ')') return p + 1;
        const char quote = text[p];
        if (quote != '"' && quote != '\'' && quote != '(') return NONE;
        const char close = quote == '(' ? ')' : quote;
        for (++p; p < end && text[p] != close; ++p) {
            if (quote == '(' && text[p] == '(') return NONE;
            if (text[p] == '\\' && p + 1 < end && is_ascii_punct(text[p + 1])) ++p;
        }
        if (p >= end) return NONE;
        p = skip_blanks(p + 1);
        return p < end && text[p] == ')' ? p + 1 : NONE;
    }

    std::size_t delimiter_run(std::size_t pos) {
        const char c = text[pos];
        const Line& here = line(at_line);
        std::size_t end = pos;
        while (end < here.end && text[end] == c) ++end;
        const std::size_t length = end - pos;
        if (c == '~' && length > 2) return end;  // not strikethrough

        const int left = pos == here.begin ? WHITESPACE : class_before(text, pos);
        const int right = end == here.end ? WHITESPACE : class_at(text, end);
        RunRole role;
        bool settled = true;
        bool first = true;
        for (int l : {WHITESPACE, PUNCTUATION, OTHER}) {
            if (left != UNKNOWN && l != left) continue;
            for (int r : {WHITESPACE, PUNCTUATION, OTHER}) {
                if (right != UNKNOWN && r != right) continue;
                RunRole this_role;
                if (c == '~')
                    settled = tilde_role(l, r, this_role) && settled;
                else
                    this_role = emphasis_role(c, l, r);
                if (!first && !(this_role == role)) settled = false;
                role = this_role;
                first = false;
            }
        }
        if (!settled) {
            uncertain();
            return end;
        }
        if (role.close && openers_of(c, length) > 0) {
            const Opener& top = stack.back();
            const bool innermost = top.kind == Kind::Emphasis && top.c == c && top.length == length;
            // MD4C's tilde closes the oldest opener of its length: only one may be open.
            if (!innermost || (c == '~' && openers_of(c, length) != 1)) {
                uncertain();
                return end;
            }
            spans(top.line, at_line);
            change_openers(c, length, -1);
            stack.pop_back();
            return end;
        }
        if (role.open) {
            stack.push_back({Kind::Emphasis, c, length, at_line, brackets_met});
            change_openers(c, length, +1);
        }
        return end;
    }

    int openers_of(char c, std::size_t length) const {
        return c == '~' ? tildes[length] : c == '*' ? asterisks : underscores;
    }
    void change_openers(char c, std::size_t length, int by) {
        (c == '~' ? tildes[length] : c == '*' ? asterisks : underscores) += by;
    }

    // A permissive autolink keeps what lies inside it from being a delimiter or a bracket, and where it ends
    // depends on what MD4C has resolved already; the model is only sure of one that holds no such character.
    // The part after a trigger is checked once for all the triggers of one word.
    void permissive_link(std::size_t pos, bool forward_only) {
        const Line& here = line(at_line);
        std::size_t begin = pos;
        auto in_name = [&](char c) {
            return is_alnum(c) || (!forward_only && std::string_view(".-_+").find(c) != std::string_view::npos);
        };
        while (begin > here.begin && pos - begin < MAX_LINK && in_name(text[begin - 1])) --begin;
        if (pos - begin >= MAX_LINK || !plain_link_text(begin, pos)) {
            uncertain();
            return;
        }
        if (pos < checked_until) return;
        std::size_t end = pos + 1;
        while (end < here.end && end - pos < MAX_LINK && ascii_class(text[end]) != WHITESPACE && text[end] != '<' &&
               text[end] != ']' && end != hidden_at)
            ++end;
        if (end - pos >= MAX_LINK || !plain_link_text(pos, end)) {
            uncertain();
            return;
        }
        checked_until = end;
        if (end < here.end && text[end] == ']') url_ends_at = end;
        // An address that holds the start of another ("@", ":", "www") and ends its line is followed by two
        // line breaks in MD4C's HTML, one where the line ends its paragraph: the line stays with the next.
        const std::string_view rest(text.data() + pos + 1, end - pos - 1);
        bool holds_www = false;
        for (std::size_t i = 0; i + 1 < rest.size() && !holds_www; ++i)
            holds_www = (rest[i] | 0x20) == 'w' && (rest[i + 1] | 0x20) == 'w';
        if (end == here.end && (holds_www || rest.find_first_of("@:") != std::string_view::npos))
            spans(at_line, std::min(at_line + 1, count - 1));
    }

    bool plain_link_text(std::size_t begin, std::size_t end) const {
        const Line& here = line(at_line);
        for (std::size_t i = begin; i < end; ++i) {
            const char c = text[i];
            const bool inside_word =
                c == '_' && i > here.begin && i + 1 < here.end && is_alnum(text[i - 1]) && is_alnum(text[i + 1]);
            if (c == '*' || c == '~' || c == '[' || c == '\\' || c == '`' || (c == '_' && !inside_word)) return false;
        }
        return true;
    }

    static constexpr std::size_t MAX_LINK = 4096;

    std::string_view text;
    const std::vector<Line>& lines;
    std::size_t first_line;
    std::size_t count;
    const std::vector<Range>& hidden;
    std::vector<int> crossing;
    std::size_t uncertain_from = NONE;
    std::size_t at_line = 0;
    std::size_t hidden_at = NONE;
    std::size_t url_ends_at = NONE;
    std::size_t checked_until = 0;
    std::vector<Opener> stack;
    std::size_t open_brackets = 0;
    std::size_t brackets_met = 0;
    int asterisks = 0;
    int underscores = 0;
    std::array<int, 3> tildes{};
};

// ---------------------------------------------------------------------------------------------------------

// A line that a table could take for its delimiter row.
bool looks_like_table_rule(std::string_view text, const Line& line) {
    bool dash = false;
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const char c = text[i];
        if (c == '-')
            dash = true;
        else if (c != '|' && c != ':' && c != ' ' && c != '\t')
            return false;
    }
    return dash;
}

// A line that opens with "[" may be a link reference definition, unless its first "]" is not escaped and
// not followed by ":".
bool may_define_a_reference(std::string_view text, std::size_t at, const Line& line) {
    if (at >= line.end || text[at] != '[') return false;
    const std::size_t close = text.find(']', at);
    return close >= line.end || text.substr(at, close - at).find('\\') != std::string_view::npos ||
           (close + 1 < line.end && text[close + 1] == ':');
}

// The first line of a piece reads as the start of a paragraph only when it cannot start anything else.
bool starts_only_a_paragraph(std::string_view text, const Line& line) {
    if (line.begin >= line.end) return false;
    const char c = text[line.begin];
    if (static_cast<unsigned char>(c) >= 0xC2) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    if (c >= '0' && c <= '9') {  // "1." or "2)" starts a list
        std::size_t i = line.begin;
        while (i < line.end && text[i] >= '0' && text[i] <= '9') ++i;
        return !(i < line.end && (text[i] == '.' || text[i] == ')') &&
                 (i + 1 == line.end || text[i + 1] == ' ' || text[i + 1] == '\t'));
    }
    if (c == '[') return !may_define_a_reference(text, line.begin, line);
    return std::string_view("(\"'!&.,;?/@$%^").find(c) != std::string_view::npos;
}

// The last line of a piece: trailing blanks or a backslash would make its line break a hard one.
bool ends_softly(std::string_view text, const Line& line) {
    if (line.end == line.begin) return false;
    const char c = text[line.end - 1];
    return c != ' ' && c != '\t' && c != '\\';
}

std::size_t line_of(const std::vector<Line>& lines, std::size_t offset) {
    auto it = std::upper_bound(lines.begin(), lines.end(), offset,
                               [](std::size_t value, const Line& line) { return value < line.next; });
    return static_cast<std::size_t>(it - lines.begin());
}

// The structure pass reads this copy: brackets as commas, past a byte-order mark as MD4C's renderer skips it.
std::string structure_copy(std::string_view markdown) {
    std::string copy(markdown.substr(markdown.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));
    std::replace(copy.begin(), copy.end(), '[', ',');
    std::replace(copy.begin(), copy.end(), ']', ',');
    return copy;
}

std::vector<std::size_t> find_cuts(std::string_view markdown, std::size_t min_lines, std::size_t piece_lines,
                                   std::string* signature) {
    std::vector<std::size_t> cuts;
    if (min_lines < 2) return cuts;
    const auto breaks = static_cast<std::size_t>(std::count(markdown.begin(), markdown.end(), '\n') +
                                                 std::count(markdown.begin(), markdown.end(), '\r'));
    if (breaks + 1 < min_lines) return cuts;  // a comment or a short page: nothing to look for
    const std::vector<Line> lines = split_lines(markdown);
    // Most texts have no paragraph long enough, or none that MD4C is slow with (one with brackets or
    // addresses): they are not looked at further.
    bool long_run = false;
    for (std::size_t i = 0; i < lines.size() && !long_run;) {
        std::size_t end = i;
        while (end < lines.size() && !is_blank(markdown, lines[end])) ++end;
        if (end - i >= min_lines) {
            const std::string_view run = markdown.substr(lines[i].begin, lines[end - 1].end - lines[i].begin);
            long_run = run.find_first_of("[]@") != std::string_view::npos ||
                       run.find("://") != std::string_view::npos || run.find("ww") != std::string_view::npos ||
                       run.find("WW") != std::string_view::npos;
        }
        i = std::max(end, i + 1);
    }
    // "<![CDATA[" would no longer read as one in the copy.
    if (!long_run || markdown.find("<![CDATA[") != std::string_view::npos) return cuts;

    const std::size_t bom = markdown.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::string copy = structure_copy(markdown);
    std::vector<Paragraph> paragraphs = StructurePass(copy, signature).run();

    for (Paragraph& p : paragraphs) {
        if (p.unknown || p.first == NONE) continue;
        const std::size_t first = line_of(lines, p.first + bom);
        const std::size_t last = line_of(lines, p.last + bom - 1);
        if (last >= lines.size() || last + 1 - first < min_lines) continue;
        // Its lines must be all there is of it: blank lines around it, and no reference definition at its head.
        if (first > 0 && !is_blank(markdown, lines[first - 1])) continue;
        if (last + 1 < lines.size() && !is_blank(markdown, lines[last + 1])) continue;
        std::size_t head = lines[first].begin;
        while (head < lines[first].end && head - lines[first].begin < 3 && markdown[head] == ' ') ++head;
        if (may_define_a_reference(markdown, head, lines[first])) continue;
        bool table_rule = false;
        for (std::size_t i = first; i <= last && !table_rule; ++i)
            table_rule = looks_like_table_rule(markdown, lines[i]);
        if (table_rule) continue;

        for (Range& range : p.hidden) {
            range.begin += bom;
            range.end += bom;
        }
        const std::vector<bool> free = InlineModel(markdown, lines, first, last, p.hidden).free_boundaries();
        std::size_t since = 0;
        for (std::size_t i = 0; i < free.size(); ++i) {
            ++since;
            const Line& before = lines[first + i];
            const Line& after = lines[first + i + 1];
            if (since < piece_lines || !free[i] || !ends_softly(markdown, before) ||
                !starts_only_a_paragraph(markdown, after))
                continue;
            cuts.push_back(after.begin);
            since = 0;
        }
    }
    return cuts;
}

}  // namespace

std::vector<std::size_t> paragraph_cuts(std::string_view markdown, std::size_t min_lines, std::size_t piece_lines) {
    return find_cuts(markdown, min_lines, piece_lines, nullptr);
}

std::string marked_pieces(std::string_view markdown, std::size_t min_lines, std::size_t piece_lines,
                          std::string_view mark) {
    std::string plain_signature;
    const std::vector<std::size_t> cuts = find_cuts(markdown, min_lines, piece_lines, &plain_signature);
    if (cuts.empty()) return {};
    std::string marked;
    marked.reserve(markdown.size() + cuts.size() * (mark.size() + 1));
    std::size_t copied = 0;
    for (std::size_t cut : cuts) {
        marked.append(markdown.substr(copied, cut - copied)).append(mark).append("\n");
        copied = cut;
    }
    marked.append(markdown.substr(copied));

    // MD4C reads some blocks by what came long before them: the marked text must read as the plain one, each
    // mark between two paragraphs where the plain text has a line break.
    auto signature_of = [](std::string_view text) {
        std::string signature;
        StructurePass(structure_copy(text), &signature).run();
        return signature;
    };
    const std::string before = "qzfirst";
    const std::string after = "qzsecond";
    auto between = [&](const std::string& sample) {  // up to the note of the second text, not into it
        const std::size_t from = sample.find(before) + before.size();
        return sample.substr(from, sample.rfind('T', sample.find(after)) - from);
    };
    const std::string seam = between(signature_of(before + "\n" + std::string(mark) + "\n" + after));
    const std::string soft = between(signature_of(before + "\n" + after));

    const std::string marked_signature = signature_of(marked);
    std::string unmarked;
    unmarked.reserve(marked_signature.size());
    std::size_t seams = 0;
    copied = 0;
    for (std::size_t at = marked_signature.find(seam); at != std::string::npos;
         at = marked_signature.find(seam, copied)) {
        unmarked.append(marked_signature, copied, at - copied).append(soft);
        copied = at + seam.size();
        ++seams;
    }
    unmarked.append(marked_signature, copied, std::string::npos);
    if (seams != cuts.size() || unmarked != plain_signature) return {};
    return marked;
}

}  // namespace Quillmark
