#include "markdown/markdown.h"

#include "common/text_escapes.h"
#include "markdown/paragraph_cuts.h"

#include <md4c-html.h>
#include <md4c.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

namespace Quillmark {

namespace {

constexpr std::string_view HEADING_OPEN = "<h2>";
constexpr std::string_view HEADING_CLOSE = "</h2>";

// MD4C's renderer writes each link and image address between an opening piece of its own ("<a href=\"",
// "<img src=\"") and a closing one ("\">" or "\" title=\"", "\" alt=\""), as pieces that never hold "<",
// ">", "\"" or a line break: it is escaped for a URL. Raw HTML passes through as written and always breaks
// off after such an opening text with its line break, so only the renderer's own addresses are checked.
class HtmlOutput {
public:
    explicit HtmlOutput(std::string& out) : out(out) {}

    void append(std::string_view piece) {
        if (address != Address::None) {
            if (piece == (address == Address::Link ? LINK_END : IMAGE_END) ||
                (address == Address::Link && piece == TITLE)) {
                check_address();
                out.append(piece);
                address = Address::None;
                return;
            }
            if (piece.find_first_of("<>\"\n") == std::string_view::npos) {
                out.append(piece);
                return;
            }
            address = Address::None;  // raw HTML: it stays as written
        }
        out.append(piece);
        if (piece == LINK_START || piece == IMAGE_START) {
            address = piece == LINK_START ? Address::Link : Address::Image;
            address_start = out.size();
        }
    }

private:
    enum class Address { None, Link, Image };
    static constexpr std::string_view LINK_START = "<a href=\"";
    static constexpr std::string_view LINK_END = "\">";
    static constexpr std::string_view TITLE = "\" title=\"";
    static constexpr std::string_view IMAGE_START = "<img src=\"";
    static constexpr std::string_view IMAGE_END = "\" alt=\"";

    // The address is judged as the text wrote it: the renderer's "%XX" and "&amp;" undone, entities already
    // decoded by MD4C.
    void check_address() {
        const std::string_view written(out.data() + address_start, out.size() - address_start);
        std::string address_text;
        address_text.reserve(written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i] == '%' && i + 2 < written.size() && is_hex(written[i + 1]) && is_hex(written[i + 2])) {
                address_text += static_cast<char>(hex_value(written[i + 1]) * 16 + hex_value(written[i + 2]));
                i += 2;
            } else if (written.substr(i, 5) == "&amp;") {
                address_text += '&';
                i += 4;
            } else {
                address_text += written[i];
            }
        }
        if (safe_url(address_text, address == Address::Image) != address_text) {
            out.resize(address_start);
            out += '#';
        }
    }
    static bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
    static int hex_value(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

    std::string& out;
    Address address = Address::None;
    std::size_t address_start = 0;
};

void append_to_output(const MD_CHAR* text, MD_SIZE size, void* userdata) {
    static_cast<HtmlOutput*>(userdata)->append(std::string_view(text, size));
}

// A code block scrolls sideways where its lines are wider than the page: a tab stop lets the keyboard
// scroll it too.
std::string with_focusable_code_blocks(const std::string& html) {
    constexpr std::string_view BLOCK = "<pre><code";
    constexpr std::string_view FOCUSABLE = "<pre tabindex=\"0\"><code";
    std::size_t at = html.find(BLOCK);
    if (at == std::string::npos) return html;
    std::string out;
    out.reserve(html.size() + 64);
    std::size_t copied = 0;
    for (; at != std::string::npos; at = html.find(BLOCK, copied)) {
        out.append(html, copied, at - copied).append(FOCUSABLE);
        copied = at + BLOCK.size();
    }
    return out.append(html, copied, std::string::npos);
}

std::string render_html(std::string_view markdown) {
    std::string out;
    out.reserve(markdown.size() + markdown.size() / 4);
    HtmlOutput output(out);
    // The result code is not looked at: whatever was rendered before a failure is still worth showing.
    md_html(markdown.data(), static_cast<MD_SIZE>(markdown.size()), append_to_output, &output, MD_DIALECT_GITHUB,
            MD_HTML_FLAG_SKIP_UTF8_BOM);
    return out;
}

// A comment line that the text does not hold: as an HTML block it ends the paragraph before it.
std::string cut_mark(const std::string& markdown) {
    for (int n = 0;; ++n) {
        std::string mark = "<!--quillmark-cut-" + std::to_string(n) + "-->";
        if (markdown.find(mark) == std::string::npos) return mark;
    }
}

// Long paragraphs are rendered in pieces, each cut marked by a comment line between two paragraphs; the
// marks and the paragraph tags around them are then taken out again. Should any mark not come back between
// two paragraphs, the text is rendered whole.
std::string render(const std::string& markdown, const MarkdownPieces& pieces) {
    static const bool whole_only = [] {
        const char* setting = std::getenv("QUILLMARK_MARKDOWN_PIECES");
        return setting && std::strcmp(setting, "0") == 0;
    }();
    const bool in_pieces = pieces.min_lines != 0 && !whole_only;
    const std::string mark = in_pieces ? cut_mark(markdown) : std::string();
    const std::string marked =
        in_pieces ? marked_pieces(markdown, pieces.min_lines, pieces.piece_lines, mark) : std::string();
    if (marked.empty()) return with_focusable_code_blocks(render_html(markdown));

    const std::string html = render_html(marked);
    const std::string seam = "</p>\n" + mark + "\n<p>";
    std::string joined;
    joined.reserve(html.size());
    std::size_t copied = 0;
    for (std::size_t at = html.find(seam); at != std::string::npos; at = html.find(seam, copied)) {
        joined.append(html, copied, at - copied).append("\n");
        copied = at + seam.size();
    }
    joined.append(html, copied, std::string::npos);
    if (joined.find(mark) != std::string::npos) return with_focusable_code_blocks(render_html(markdown));
    return with_focusable_code_blocks(joined);
}

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string markdown_to_html(const std::string& markdown, const MarkdownPieces& pieces) {
    return add_heading_anchors(render(markdown, pieces));
}

std::vector<TocEntry> markdown_to_html_with_toc(const std::string& markdown) {
    std::vector<TocEntry> toc;
    add_heading_anchors(render(markdown, {}), &toc);
    return toc;
}

std::string add_heading_anchors(const std::string& html, std::vector<TocEntry>* toc) {
    std::string result;
    result.reserve(html.size());
    std::set<std::string> used;
    // The next number to try after each slug, so that many headings of one text number in linear time.
    std::map<std::string, int> next_number;
    std::size_t copied = 0;
    std::size_t search = 0;
    std::size_t close = 0;
    while (true) {
        std::size_t open = html.find(HEADING_OPEN, search);
        if (open == std::string::npos) break;
        std::size_t content = open + HEADING_OPEN.size();
        // Headings opened inside one heading share its end: it is looked for once.
        if (close < content) close = html.find(HEADING_CLOSE, content);
        if (close == std::string::npos) break;
        std::string label = strip_tags(html.substr(content, close - content));
        std::string base = heading_slug(label);
        std::string id = base;
        if (used.count(id) != 0) {
            int& n = next_number.try_emplace(base, 2).first->second;
            do id = base + "-" + std::to_string(n++);
            while (used.count(id) != 0);
        }
        used.insert(id);
        result.append(html, copied, open - copied);
        result += "<h2 id=\"";
        result += id;
        result += "\">";
        copied = content;
        if (toc) toc->push_back({id, label});
        search = content;
    }
    result.append(html, copied, std::string::npos);
    return result;
}

std::string heading_slug(const std::string& text) {
    std::string slug;
    bool pending = false;
    for (char c : text) {
        if (is_ascii_alnum(c)) {
            if (pending) slug += '-';
            slug += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            pending = false;
        } else if (!slug.empty()) {
            pending = true;
        }
    }
    return slug.empty() ? "section" : slug;
}

std::string strip_tags(const std::string& html) {
    static constexpr std::pair<std::string_view, char> ENTITIES[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    bool in_tag = false;
    std::string_view view(html);
    for (std::size_t i = 0; i < view.size();) {
        char c = view[i];
        if (in_tag) {
            if (c == '>') in_tag = false;
            ++i;
            continue;
        }
        if (c == '<') {
            in_tag = true;
            ++i;
            continue;
        }
        bool decoded = false;
        if (c == '&') {
            for (const auto& [entity, plain] : ENTITIES) {
                if (view.substr(i, entity.size()) == entity) {
                    out += plain;
                    i += entity.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) {
            out += c;
            ++i;
        }
    }
    std::size_t first = out.find_first_not_of(" \t\n");
    if (first == std::string::npos) return {};
    std::size_t last = out.find_last_not_of(" \t\n");
    return out.substr(first, last - first + 1);
}

}  // namespace Quillmark
