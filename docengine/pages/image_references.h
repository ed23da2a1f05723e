// Finds the image references of a Markdown text: wiki embeds, Markdown images and HTML img tags.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Quillmark {

struct ImageReference {
    enum class Kind { WikiEmbed, MarkdownImage, HtmlImage };
    Kind kind = Kind::MarkdownImage;
    std::size_t begin = 0;  // the whole reference: [begin, end)
    std::size_t end = 0;
    std::size_t target_begin = 0;  // the target inside it: [target_begin, target_end)
    std::size_t target_end = 0;
    std::string label;
};

// A forward scanner with the matches of
//   !\[\[([^\]|]+)(?:\|([^\]]+))?\]\]  |  !\[([^\]]*)\]\(\s*([^)\s]+)[^)]*\)  |
//   <img\b[^>]*?\bsrc\s*=\s*["']([^"']+)["'][^>]*>
// tried in that order at each position. It runs in linear time and constant stack on any input: a
// backtracking regular-expression engine recurses per character and overflows on a long data: image.
class ImageReferenceScanner {
public:
    explicit ImageReferenceScanner(std::string_view text) : text(text) {}
    // The next reference after the previous one; nothing once the text is exhausted.
    std::optional<ImageReference> next();

private:
    // First position at or after `from` holding a character of `set`; remembers its last answer so that
    // rising queries cost linear time in all.
    struct Finder {
        std::string_view set;
        std::size_t from = std::string_view::npos;
        std::size_t hit = std::string_view::npos;
        std::size_t find(std::string_view text, std::size_t at);
    };

    std::optional<ImageReference> match_wiki(std::size_t at);
    std::optional<ImageReference> match_markdown(std::size_t at);
    std::optional<ImageReference> match_html(std::size_t at);

    std::string_view text;
    std::size_t position = 0;
    Finder wiki_stop{"]|"};
    Finder wiki_label_stop{"]"};
    Finder alt_stop{"]"};
    Finder target_stop{") \t\n\v\f\r"};
    Finder title_stop{")"};
    Finder tag_end{">"};
    Finder value_stop{"\"'"};
    Finder value_tag_end{">"};
    // The last "](" examined and what followed it, since many "![" can share one "]".
    std::size_t last_bracket = std::string_view::npos;
    std::optional<ImageReference> last_bracket_result;
    // The end of a tag run in which no src attribute matched: later "<img" in the same run fail too.
    std::size_t failed_tag_end = std::string_view::npos;
};

}  // namespace Quillmark
