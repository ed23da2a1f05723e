// The page writer: where a page goes, the relative links of a whole document, and the write itself.
#include "site/builder/page_writer.h"

#include "common/files.h"
#include "common/paths.h"
#include "site/builder/site_builder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Longest names first where one ends another, though white space before a name already keeps them apart.
const std::array<std::string_view, 4> LINK_ATTRIBUTES = {"data-close-href", "data-href", "href", "src"};
const std::array<std::string_view, 8> KEPT_LINK_FORMS = {"http://", "https://", "//",   "mailto:",
                                                         "tel:",    "data:",    "#",    "javascript:"};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Whether the attribute at `at` belongs to a <base> tag: the address every other link of the page resolves
// against stays as it is written.
bool in_base_tag(const std::string& text, std::size_t at) {
    const std::size_t open = text.rfind('<', at);
    if (open == std::string::npos || text.find('>', open) < at || text.size() - open < 6) return false;
    const std::string_view tag(text.data() + open + 1, 4);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(tag[0]) == 'b' && lower(tag[1]) == 'a' && lower(tag[2]) == 's' && lower(tag[3]) == 'e' &&
           is_blank(text[open + 5]);
}

}  // namespace

std::string rewrite_link(const std::string& value, const std::string& prefix) {
    if (value.empty()) return value;
    for (std::string_view kept : KEPT_LINK_FORMS)
        if (starts_with(value, kept)) return value;
    const std::size_t split = value.find_first_of("?#");
    if (split == 0) return value;
    std::string path = value.substr(0, split);
    const std::string suffix = split == std::string::npos ? "" : value.substr(split);
    if (!path.empty() && path.front() == '/') path = prefix + path.substr(1);
    if (path.empty() || path.back() == '/') path += "index.html";
    return path + suffix;
}

std::string rewrite_links(const std::string& text, const std::string& prefix) {
    std::string out;
    out.reserve(text.size() + 64);
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        std::size_t next = std::string::npos;
        if (i == 0 || is_blank(text[i - 1])) {
            for (std::string_view name : LINK_ATTRIBUTES) {
                const std::size_t eq = i + name.size();
                if (size - i < name.size() + 2 || text.compare(i, name.size(), name) != 0 || text[eq] != '=') continue;
                const char quote = text[eq + 1];
                if ((quote != '"' && quote != '\'') || eq + 2 >= size) continue;
                const std::size_t close = text.find(quote, eq + 2);
                if (close == std::string::npos || (name == "href" && in_base_tag(text, i))) continue;
                out.append(name);
                out += '=';
                out += quote;
                out += rewrite_link(text.substr(eq + 2, close - eq - 2), prefix);
                out += quote;
                next = close + 1;
                break;
            }
        }
        if (next == std::string::npos) {
            out += text[i];
            ++i;
        } else {
            i = next;
        }
    }
    return out;
}

bool is_html_document(const std::string& text) {
    return text.find("<!DOCTYPE") != std::string::npos || text.find("<!doctype") != std::string::npos ||
           text.find("<html") != std::string::npos;
}

std::string read_text_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return in.bad() ? "" : text.str();
}

std::optional<fs::path> page_path_below_output(const std::string& relative) {
    const fs::path path(relative);
    if (relative.empty() || path.has_root_path()) return std::nullopt;
    for (const fs::path& part : path)
        if (part == "..") return std::nullopt;
    return path.lexically_normal();
}

std::optional<fs::path> SiteBuilder::output_page_path(const std::string& relative) {
    const auto path = page_path_below_output(relative);
    if (!path) {
        log.error("Page path refused: '" + relative + "' must name a place inside the output folder");
        return std::nullopt;
    }
    return fs::path(output_path) / *path;
}

bool SiteBuilder::copy_target_inside_output(const fs::path& target, const PrefixedLog& to) const {
    if (confine_real_path(output_path, target)) return true;
    to.error("File refused: " + target.string() + " lies outside the output folder " + output_path);
    return false;
}

std::function<bool(const fs::path&)> SiteBuilder::inside_output() const {
    return [this](const fs::path& target) { return copy_target_inside_output(target, log); };
}

bool SiteBuilder::write_page(const fs::path& page, const std::string& text) {
    settle(page);
    return write_page(page, text, log);
}

bool SiteBuilder::write_page(const fs::path& page, const std::string& text, const PrefixedLog& to) const {
    // Also refuses a link inside the output folder that leads out of it.
    if (!confine_real_path(output_path, page)) {
        to.error("Page refused: " + page.string() + " lies outside the output folder " + output_path);
        return false;
    }
    // The downloads folder is reset and guarded by its sentinel; a page there could land in a folder the
    // build must leave alone.
    const auto downloads = confine_to_root(fs::path(output_path) / "downloads", page);
    if (downloads) {
        to.error("Page refused: " + page.string() + " lies in the downloads folder, which holds downloads only");
        return false;
    }
    auto fail = [&](const std::string& why) {
        to.error("Could not write page " + page.string() + ": " + why);
        return false;
    };
    std::error_code ec;
    fs::create_directories(page.parent_path(), ec);
    if (ec) return fail("create_directories " + page.parent_path().string() + ": " + ec.message());

    std::string prefix;
    const bool document = is_html_document(text);
    if (document) {
        const fs::path real_page = fs::weakly_canonical(page, ec);
        if (ec) return fail("weakly_canonical: " + ec.message());
        const fs::path real_output = fs::weakly_canonical(output_path, ec);
        if (ec) return fail("weakly_canonical: " + ec.message());
        const std::string relative = real_page.lexically_relative(real_output).generic_string();
        const auto depth = std::count(relative.begin(), relative.end(), '/');
        for (std::ptrdiff_t level = 0; level < depth; ++level) prefix += "../";
    }
    if (!replace_text_file(page, document ? rewrite_links(text, prefix) : text)) return fail("the file cannot be written");
    return true;
}

}  // namespace Quillmark
