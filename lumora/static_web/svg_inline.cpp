// SVG inlining and media sources: finding the files, recolouring them and sizing their root to the box.
#include "lumora/static_web/svg_inline.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "common/paths.h"
#include "lumora/core/number_text.h"
#include "lumora/static_web/css_values.h"
#include "lumora/static_web/static_web_emitter.h"
#include "lumora/static_web/svg_sanitize.h"

namespace Lumora {

namespace fs = std::filesystem;

namespace {

// Tests a fixed set of ASCII characters, so the answer depends on no locale and a char with a
// negative value is handled like any other.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The result may be text.size(), or lie past the end of the tag being read, so callers compare it
// with their limit before they look at that character.
std::size_t skip_space(const std::string& text, std::size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

// Half-open offsets without the quotes: in <svg width="24"> the value of width is {12, 14}. They
// hold only until the markup is edited.
struct ValueRange {
    std::size_t begin;
    std::size_t end;
};

// Where the quoted value of the attribute lies inside markup[start, end).
std::optional<ValueRange> find_attribute(const std::string& markup, std::size_t start, std::size_t end,
                                         const std::string& name) {
    // An empty name would match at every position.
    if (name.empty()) return std::nullopt;
    for (std::size_t at = markup.find(name, start); at != std::string::npos && at < end;
         at = markup.find(name, at + 1)) {
        // A name at offset 0 has no character before it to prove that it starts an attribute.
        if (at == 0) continue;
        char before = markup[at - 1];
        // The name must follow white space or the closing quote of the previous attribute;
        // otherwise a search for "width" would stop at "stroke-width".
        if (before != '\t' && before != '\n' && before != ' ' && before != '"' && before != '\'') continue;
        std::size_t eq = skip_space(markup, at + name.size());
        if (eq >= end || markup[eq] != '=') continue;
        std::size_t quote_at = skip_space(markup, eq + 1);
        if (quote_at >= end || (markup[quote_at] != '"' && markup[quote_at] != '\'')) continue;
        std::size_t close = markup.find(markup[quote_at], quote_at + 1);
        // A value whose closing quote is missing or lies at or beyond end belongs to no attribute
        // of this range, so the search moves on.
        if (close == std::string::npos || close >= end) continue;
        return ValueRange{quote_at + 1, close};
    }
    return std::nullopt;
}

// Reads one number after white space; false (and nothing read) when none stands there.
bool read_number(const std::string& text, std::size_t& at, double& out) {
    at = skip_space(text, at);
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over first. On failure it leaves out as it was.
    std::size_t begin = at < text.size() && text[at] == '+' ? at + 1 : at;
    auto [end, error] = std::from_chars(text.data() + begin, text.data() + text.size(), out);
    if (error != std::errc()) return false;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

// 0 stands for "ratio unknown" throughout this code; a missing, zero or negative side gives it,
// which also keeps the division away from zero.
double ratio_of(double width, double height) { return width > 0 && height > 0 ? width / height : 0; }

// The width and height of the root tag's viewBox, or both 0.
void view_box_size(const std::string& view_box, double& width, double& height) {
    double numbers[4] = {0, 0, 0, 0};
    std::size_t at = 0;
    // Stops at the first number that cannot be read and leaves the later ones at 0. "0 0 24 12"
    // gives width 24 and height 12, while "0 0 24" gives height 0 and so an unknown ratio.
    for (double& number : numbers)
        if (!read_number(view_box, at, number)) break;
    width = numbers[2];
    height = numbers[3];
}

void attribute_size(const std::string& svg, std::size_t start, std::size_t end, double& width, double& height) {
    // Cleared first, so that both sizes are 0 unless read_leading_number writes to them.
    width = height = 0;
    read_leading_number(tag_attribute_value(svg, start, end, "width"), width);
    read_leading_number(tag_attribute_value(svg, start, end, "height"), height);
}

// A file that cannot be opened gives an empty text, the same as an empty file; callers take both
// as "no SVG".
std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[8192];
    // The last, partial block makes read fail although it delivered bytes, so gcount is asked too.
    // For 10000 bytes the loop appends 8192, then 1808, and ends when a read delivers nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    return text;
}

bool is_file(const fs::path& path) {
    // The overload with an error code answers false for a missing or unreadable path, where the
    // other one could throw.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The candidate when it is a regular file whose real location lies under the folder it was looked up in,
// so that a name with ".." or an absolute path, or a link inside the folder, cannot reach other files.
std::string confined_file(const std::string& folder, const fs::path& relative) {
    // Joining a folder with a path that has a root would drop the folder, so such paths are
    // refused before the join.
    if (folder.empty() || relative.empty() || relative.has_root_name() || relative.has_root_directory()) return {};
    fs::path candidate = fs::path(folder) / relative;
    // is_regular_file follows links, so the existence test alone says nothing about where the file
    // really lies; the second test settles that.
    if (!is_file(candidate) || !Quillmark::confine_real_path(folder, candidate)) return {};
    return candidate.string();
}

// Inserts an attribute text before the closing ">" of the tag at start, or before its "/".
void insert_before_tag_end(std::string& svg, std::size_t start, const std::string& text) {
    std::size_t close = svg.find('>', start);
    if (close == std::string::npos) return;
    // In a self-closing tag the text must go before the "/", or the tag would no longer close
    // itself. The text brings its own leading space.
    svg.insert(close > start && svg[close - 1] == '/' ? close - 1 : close, text);
}

}  // namespace

// An absent attribute and an empty value both return an empty text; found tells them apart. It is
// only ever set to true, so the caller must start it at false.
std::string tag_attribute_value(const std::string& markup, std::size_t start, std::size_t end, const std::string& name,
                                bool* found) {
    auto range = find_attribute(markup, start, end, name);
    if (!range) return {};
    if (found) *found = true;
    return markup.substr(range->begin, range->end - range->begin);
}

// Returns by how much the markup grew, negative when it shrank, so that callers can shift offsets
// behind the edit: "red" replaced by "#00ff00" returns 4. An absent attribute is not added and
// returns 0.
int replace_attribute_value(std::string& markup, std::size_t start, std::size_t end, const std::string& name,
                            const std::string& value) {
    auto range = find_attribute(markup, start, end, name);
    if (!range) return 0;
    const std::size_t old_length = range->end - range->begin;
    markup.replace(range->begin, old_length, value);
    return static_cast<int>(value.size()) - static_cast<int>(old_length);
}

// Writes into the style attribute because a declaration there overrides a presentation attribute
// such as fill. Here end must be the offset of the tag's ">", since a new style attribute is
// inserted right before it. Returns the growth of the markup, as replace_attribute_value does.
int set_style_property(std::string& markup, std::size_t start, std::size_t end, const std::string& property,
                       const std::string& value) {
    bool found = false;
    std::string style = tag_attribute_value(markup, start, end, "style", &found);
    if (found) return replace_attribute_value(markup, start, end, "style", set_css_property(style, property, value));
    std::string inserted = " style=\"" + property + ':' + value + '"';
    markup.insert(end > start && markup[end - 1] == '/' ? end - 1 : end, inserted);
    return static_cast<int>(inserted.size());
}

// Replaces the value of the first declaration of the property and keeps the others:
// "fill:red;opacity:.5" with fill and blue becomes "fill:blue;opacity:.5". Without such a
// declaration it appends one.
std::string set_css_property(const std::string& declarations, const std::string& property, const std::string& value) {
    std::string text = declarations;
    if (!property.empty()) {
        for (std::size_t at = text.find(property); at != std::string::npos; at = text.find(property, at + 1)) {
            // Only a match at the start of a declaration counts, so "color" is not found inside
            // "stop-color".
            if (at > 0 && text[at - 1] != ';' && !is_space(text[at - 1])) continue;
            std::size_t colon = skip_space(text, at + property.size());
            // The colon must follow the name, which keeps "fill" from matching "fill-rule".
            if (colon >= text.size() || text[colon] != ':') continue;
            std::size_t stop = text.find(';', colon + 1);
            if (stop == std::string::npos) stop = text.size();
            text.replace(colon + 1, stop - colon - 1, value);
            return text;
        }
    }
    // Separates the appended declaration from the last one: "opacity:.5" becomes
    // "opacity:.5;fill:blue". An empty text gets no leading ";".
    if (!text.empty() && text.back() != ';') text += ';';
    return text + property + ':' + value;
}

std::string style_fill_value(const std::string& style) {
    if (style.size() < 4) return {};
    std::size_t fill = style.find("fill");
    if (fill == std::string::npos) return {};
    std::size_t colon = style.find(':', fill);
    if (colon == std::string::npos) return {};
    std::size_t stop = style.find(';', colon + 1);
    // The value is returned untrimmed and runs to the end of the text when no ";" follows.
    // recolour_svg only searches it for a url() reference, so spaces around it do no harm.
    return style.substr(colon + 1, stop == std::string::npos ? std::string::npos : stop - colon - 1);
}

// Takes the id after "#", with or without quotes around the address: "url(#a)" and "url('#a')"
// both give "a". Empty means that the paint refers to nothing by id, which recolour_svg takes as
// "not a gradient".
std::string url_reference_id(const std::string& paint) {
    if (paint.size() < 4) return {};
    std::size_t url = paint.find("url(");
    if (url == std::string::npos) return {};
    std::size_t hash = paint.find('#', url + 4);
    if (hash == std::string::npos) return {};
    std::size_t stop = paint.find_first_of(")\"'", hash + 1);
    return paint.substr(hash + 1, stop == std::string::npos ? std::string::npos : stop - hash - 1);
}

// Collects the ids whose shapes keep their own colours, named in a quoted list after the word
// exclude in an XML comment: <!-- exclude="logo mark" --> gives "logo" and "mark".
std::set<std::string> svg_excluded_ids(const std::string& svg) {
    std::set<std::string> ids;
    for (std::size_t open = svg.find("<!--"); open != std::string::npos; open = svg.find("<!--", open)) {
        std::size_t close = svg.find("-->", open + 4);
        // An unclosed comment ends the search; the ids found so far still count.
        if (close == std::string::npos) break;
        const std::string comment = svg.substr(open, close - open);
        std::size_t word = comment.find("exclude");
        if (comment.size() > 6 && word != std::string::npos) {
            std::size_t first = comment.find('"', word);
            std::size_t second = first == std::string::npos ? first : comment.find('"', first + 1);
            if (second != std::string::npos) {
                std::size_t at = first + 1;
                while (at < second) {
                    while (at < second && is_space(comment[at])) ++at;
                    std::size_t stop = at;
                    while (stop < second && !is_space(comment[stop])) ++stop;
                    // White space before the closing quote leaves an empty piece, which must not
                    // become an id.
                    if (stop > at) ids.insert(comment.substr(at, stop - at));
                    at = stop;
                }
            }
        }
        open = close + 3;
    }
    return ids;
}

// The ratio of width to height, or 0 when it cannot be told. A viewBox that is present decides
// alone, so viewBox="0 0 24 12" gives 2 whatever the width and height attributes say; these are
// read only when it is absent or empty.
double svg_aspect_ratio(const std::string& svg) {
    if (svg.size() < 4) return 0;
    std::size_t root = svg.find("<svg");
    if (root == std::string::npos) return 0;
    std::size_t close = svg.find('>', root);
    if (close == std::string::npos) return 0;
    double width = 0, height = 0;
    std::string view_box = tag_attribute_value(svg, root, close, "viewBox");
    if (!view_box.empty())
        view_box_size(view_box, width, height);
    else
        attribute_size(svg, root, close, width, height);
    return ratio_of(width, height);
}

std::string StaticWebEmitter::resolve_source(const std::string& source) const {
    // Inline data and addresses with a scheme or a host name no local file, so they resolve to
    // nothing.
    if (source.empty() || source.rfind("//", 0) == 0 || source.rfind("data:", 0) == 0 ||
        source.find("://") != std::string::npos)
        return {};
    // "/img/a.svg" is meant relative to the site, but as a path it would be absolute and
    // confined_file would refuse it; without its leading slashes it can be looked up under each
    // root.
    std::size_t start = source.find_first_not_of('/');
    if (start == std::string::npos) return {};
    const fs::path relative = fs::path(source.substr(start));
    // The first root that holds the file wins, so the order of asset_roots decides between files
    // of the same name.
    for (const std::string& root : config_.asset_roots) {
        std::string file = confined_file(root, relative);
        if (!file.empty()) return file;
    }
    return {};
}

// True for an image that has a text colour, ends in ".svg" in any letter case and resolves to a
// file. The file lookup comes last because it is the one step that goes to the disk.
bool StaticWebEmitter::is_svg_image(const RenderNode& node) const {
    if (node.kind != NodeKind::Image || node.props.text_color.empty()) return false;
    const std::string& source = node.props.media_source;
    if (source.size() < 4 || source[source.size() - 4] != '.') return false;
    std::string ending = source.substr(source.size() - 3);
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ending == "svg" && !resolve_source(source).empty();
}

std::string StaticWebEmitter::icon_file(const std::string& name) const {
    for (const std::string& dir : config_.icon_dirs) {
        // The name passes the same confinement as an image source, since it too becomes part of a
        // path.
        std::string file = confined_file(dir, fs::path(name + ".svg"));
        if (!file.empty()) return file;
    }
    return {};
}

// Missing files are cached as empty texts too, so an unknown icon is searched for once per colour.
// The separator in the key keeps name "a" with colour "bc" apart from name "ab" with colour "c".
std::string StaticWebEmitter::inline_icon_svg(const std::string& name, const std::string& colour) const {
    const std::string key = name + '\x01' + colour;
    if (auto cached = inline_icon_cache_.find(key); cached != inline_icon_cache_.end()) return cached->second;
    std::string file = icon_file(name);
    std::string svg = file.empty() ? std::string() : read_whole_file(file);
    // Sanitising comes after recolouring, so it also covers the text that recolouring wrote. The
    // empty last argument leaves the root's preserveAspectRatio as the file has it.
    if (!svg.empty()) svg = sanitize_svg(recolour_svg(std::move(svg), colour, ""));
    return inline_icon_cache_.emplace(key, std::move(svg)).first->second;
}

std::string StaticWebEmitter::inline_image_svg(const std::string& source, const std::string& colour,
                                               const std::string& fit) const {
    std::string file = resolve_source(source);
    std::string svg = file.empty() ? std::string() : read_whole_file(file);
    if (svg.empty()) return {};
    std::string lower_fit = fit;
    for (char& c : lower_fit)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // "slice" scales the drawing until it fills the box and crops the rest, as "cover" does; any
    // other fit shows the whole drawing with "meet".
    return sanitize_svg(
        recolour_svg(std::move(svg), colour, lower_fit == "cover" ? "xMidYMid slice" : "xMidYMid meet"));
}

namespace {

// An icon drawn in one colour whatever its shapes say: painted areas only, no strokes, gradients, kept
// colours, animation or embedded content, so its shape alone (as a mask) draws it as recolouring would.
bool drawn_by_shape_alone(const std::string& svg) {
    // A plain search of the whole text, so a word inside an id or a comment counts as well. That
    // errs to the harmless side: the icon gets no mask and is drawn another way.
    for (const char* word : {"stroke", "Gradient", "exclude", "<animate", "<set", "@keyframes", "<style", "<image",
                             "<text", "<use", "<foreignObject", "<pattern", "<filter", "<mask", "<script"})
        if (svg.find(word) != std::string::npos) return false;
    // Also answers false for an empty text, so icon_mask can pass the result of a failed read
    // without a test of its own.
    return svg.find("<svg") != std::string::npos;
}

// The SVG as the address of a CSS url(): a data URI with the bytes that end or confuse it escaped.
std::string svg_data_url(const std::string& svg) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string url = "url(\"data:image/svg+xml,";
    // The unsigned type matters: bytes of 0x80 and above are escaped one by one, and as negative
    // values they would index outside HEX.
    for (unsigned char c : svg) {
        // "%" starts an escape and "#" would start a fragment that cuts the image short; a double
        // quote or a backslash would upset the quoted CSS string.
        if (c < 0x20 || c >= 0x7F || c == '%' || c == '#' || c == '"' || c == '<' || c == '>' || c == '\\') {
            url += '%';
            // High half first: "#" is 0x23 and becomes "%23".
            url += HEX[c >> 4];
            url += HEX[c & 0xF];
        } else {
            url += static_cast<char>(c);
        }
    }
    return url + "\")";
}

}  // namespace

// Cached by name alone, because a mask carries no colour: the stylesheet paints the colour and the
// mask only lends its shape. An empty result is cached as well.
std::string StaticWebEmitter::icon_mask(const std::string& name) const {
    if (auto cached = icon_mask_cache_.find(name); cached != icon_mask_cache_.end()) return cached->second;
    std::string file = icon_file(name);
    std::string svg = file.empty() ? std::string() : read_whole_file(file);
    // The shape test runs on the sanitised text, so it judges exactly what goes into the mask.
    if (!svg.empty()) svg = sanitize_svg(std::move(svg));
    std::string mask;
    if (drawn_by_shape_alone(svg)) {
        // An SVG file read as an image needs its namespace, which inline SVG does without.
        const std::size_t root = svg.find("<svg");
        const std::size_t end = svg.find('>', root);
        if (svg.substr(root, end - root).find("xmlns=") == std::string::npos)
            svg.insert(root + 4, " xmlns=\"http://www.w3.org/2000/svg\"");
        mask = svg_data_url(svg);
    }
    return icon_mask_cache_.emplace(name, std::move(mask)).first->second;
}

bool StaticWebEmitter::icon_is_masked(const RenderNode& node) const {
    const RenderProps& p = node.props;
    // One given dimension is enough. The mask is asked for last because its first request for a
    // name reads the file.
    return node.kind == NodeKind::Icon && !p.text_color.empty() && (p.width != 0 || p.height != 0) &&
           !icon_mask(p.source).empty();
}

double StaticWebEmitter::icon_aspect_ratio(const std::string& name) const {
    if (auto cached = icon_ratio_cache_.find(name); cached != icon_ratio_cache_.end()) return cached->second;
    std::string file = icon_file(name);
    // Measured on the file as it stands, before recolour_svg replaces the root's own width and
    // height by 100%.
    const double ratio = file.empty() ? 0 : svg_aspect_ratio(read_whole_file(file));
    icon_ratio_cache_.emplace(name, ratio);
    return ratio;
}

// Nothing is cached here, so each call resolves the source and reads the file again. An unresolved
// source, or a file without an <svg tag, gives 0.
double StaticWebEmitter::image_aspect_ratio(const std::string& source) const {
    std::string file = resolve_source(source);
    return file.empty() ? 0 : svg_aspect_ratio(read_whole_file(file));
}

std::string StaticWebEmitter::recolour_svg(std::string svg, const std::string& colour,
                                           const std::string& preserve_aspect_ratio) const {
    // Must run before the text ahead of the root is erased, since the comment that lists the
    // excluded ids may stand there.
    const std::set<std::string> excluded = svg_excluded_ids(svg);
    const std::string css = css_colour(colour);
    std::size_t first_root = svg.find("<svg");
    // An XML declaration or doctype has no place inside an HTML page, so the text is made to start
    // at the root tag.
    if (first_root != std::string::npos && first_root > 0) svg.erase(0, first_root);

    // Gradients are only noted while the shapes are walked and are recoloured afterwards, so one
    // shared by several shapes is handled once.
    std::set<std::string> gradients;
    // Without a colour the paints stay as they are, but the root is still fitted to its box below.
    if (!colour.empty()) {
        for (const char* shape : {"<path", "<circle", "<rect", "<ellipse"}) {
            std::size_t at = svg.find(shape);
            while (at != std::string::npos) {
                std::size_t close = svg.find('>', at);
                if (close == std::string::npos) break;
                bool has_id = false, has_fill = false;
                std::string id = tag_attribute_value(svg, at, close, "id", &has_id);
                if (!has_id || !excluded.count(id)) {
                    std::string fill = tag_attribute_value(svg, at, close, "fill", &has_fill);
                    std::string ref = url_reference_id(fill);
                    if (ref.empty())
                        ref = url_reference_id(style_fill_value(tag_attribute_value(svg, at, close, "style")));
                    // A shape painted by reference keeps the reference and has its gradient
                    // recoloured instead. A solid fill attribute is overridden through the style,
                    // and close moves with the edit so that the search resumes behind this tag.
                    // With fill="none", or no fill attribute, the shape is left alone, so
                    // unpainted areas stay unpainted.
                    if (!ref.empty())
                        gradients.insert(ref);
                    else if (has_fill && !fill.empty() && fill != "none")
                        close += set_style_property(svg, at, close, "fill", css);
                }
                at = svg.find(shape, close + 1);
            }
        }
    }

    for (const std::string& id : gradients) {
        // The word also turns up in closing tags and in ids, so each hit is widened to its
        // surrounding tag and accepted only when that tag carries the wanted id.
        for (std::size_t at = svg.find("Gradient"); at != std::string::npos; at = svg.find("Gradient", at + 1)) {
            std::size_t open = svg.rfind('<', at);
            std::size_t close = svg.find('>', at);
            if (open == std::string::npos || close == std::string::npos) continue;
            bool has_id = false;
            if (tag_attribute_value(svg, open, close, "id", &has_id) != id || !has_id) continue;
            // A self-closing gradient has no stops of its own; the next gradient's stops are not its.
            if (svg[close - 1] == '/') break;
            // The closing tag bounds the search, so that stops of a later gradient keep their
            // colours.
            std::size_t limit = svg.find("Gradient>", close);
            if (limit == std::string::npos) limit = svg.size();
            for (std::size_t stop = svg.find("<stop", close); stop != std::string::npos && stop < limit;
                 stop = svg.find("<stop", stop + 1)) {
                std::size_t stop_close = svg.find('>', stop);
                if (stop_close == std::string::npos) break;
                // Every stop gets the same colour; a stop-opacity is not touched, so a fade from
                // solid to clear survives.
                int change = set_style_property(svg, stop, stop_close, "stop-color", css);
                // The edit lies before limit, so limit moves by the same amount; stop then jumps
                // to the tag's new ">" and no stop is visited twice.
                limit += change;
                stop = stop_close + change;
            }
            break;
        }
    }

    std::size_t root = svg.find("<svg");
    if (root == std::string::npos || svg.find('>', root) == std::string::npos) return svg;
    // Looked up anew for each step, because every edit below can move the ">" of the root tag.
    auto root_end = [&] { return svg.find('>', root); };
    // Without a viewBox the drawing would not scale with its box, so one is made from the root's
    // size: width="24" height="12" gives "0 0 24 12". This has to happen before both attributes
    // become 100%, which would lose the numbers.
    if (tag_attribute_value(svg, root, root_end(), "viewBox").empty()) {
        double width = 0, height = 0;
        attribute_size(svg, root, root_end(), width, height);
        if (width > 0 && height > 0)
            insert_before_tag_end(svg, root,
                                  " viewBox=\"0 0 " + format_css_number(width) + ' ' + format_css_number(height) + '"');
    }
    set_style_property(svg, root, root_end(), "width", "100%");
    set_style_property(svg, root, root_end(), "height", "100%");
    set_style_property(svg, root, root_end(), "display", "block");
    // The style set above already wins over these attributes; they are brought in line only where
    // the file has them, as replace_attribute_value adds nothing.
    replace_attribute_value(svg, root, root_end(), "width", "100%");
    replace_attribute_value(svg, root, root_end(), "height", "100%");
    if (!preserve_aspect_ratio.empty()) {
        // Presence is asked for separately, because an attribute with an empty value must be
        // replaced, while inserting a second one would give the tag a duplicate.
        bool present = false;
        tag_attribute_value(svg, root, root_end(), "preserveAspectRatio", &present);
        if (present)
            replace_attribute_value(svg, root, root_end(), "preserveAspectRatio", preserve_aspect_ratio);
        else
            insert_before_tag_end(svg, root, " preserveAspectRatio=\"" + preserve_aspect_ratio + '"');
    }
    return svg;
}

}  // namespace Lumora
