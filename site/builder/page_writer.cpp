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
const std::array<std::string_view, 8> KEPT_LINK_FORMS = {
    "http://", "https://", "//", "mailto:", "tel:", "data:", "#", "javascript:"};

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
    // Every attribute is found at its "=" and looked at backwards; no name holds a "=", so the "=" signs
    // come in the order of the names' starts. The text before `copied` is in `out`.
    std::size_t copied = 0;
    for (std::size_t eq = text.find('='); eq != std::string::npos && eq + 2 < size; eq = text.find('=', eq + 1)) {
        const char quote = text[eq + 1];
        if (quote != '"' && quote != '\'') continue;
        for (std::string_view name : LINK_ATTRIBUTES) {
            if (eq < copied + name.size()) continue;
            const std::size_t start = eq - name.size();
            if ((start != 0 && !is_blank(text[start - 1])) || text.compare(start, name.size(), name) != 0) continue;
            const std::size_t close = text.find(quote, eq + 2);
            if (close == std::string::npos || (name == "href" && in_base_tag(text, start))) continue;
            out.append(text, copied, start - copied);
            out.append(name);
            out += '=';
            out += quote;
            out += rewrite_link(text.substr(eq + 2, close - eq - 2), prefix);
            out += quote;
            copied = close + 1;
            eq = close;
            break;
        }
    }
    out.append(text, copied, std::string::npos);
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
    if (relative.empty() || !name_stays_inside(path)) return std::nullopt;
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

std::optional<fs::path> SiteBuilder::real_folder(const fs::path& folder) const { return real_folders.of(folder); }

std::optional<fs::path> SiteBuilder::real_output_place(const fs::path& target) const {
    if (!confine_to_root(output_path, target)) return std::nullopt;
    // A link at the target itself is resolved in full; otherwise the real place of its folder, resolved
    // once per folder, serves every file of it.
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        if (!confine_real_path(output_path, target)) return std::nullopt;
        fs::path real = fs::weakly_canonical(target, error);
        if (error) return std::nullopt;
        return real;
    }
    const auto real_output = real_folder(output_path);
    const auto real_parent = real_folder(target.parent_path());
    if (!real_output || !real_parent) return std::nullopt;
    fs::path real = (*real_parent / target.filename()).lexically_normal();
    if (!confine_to_root(*real_output, real)) return std::nullopt;
    return real;
}

bool SiteBuilder::copy_target_inside_output(const fs::path& target, const PrefixedLog& to) const {
    if (real_output_place(target)) return true;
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

bool SiteBuilder::write_page(const fs::path& page, const std::string& text, const PrefixedLog& to,
                             std::string* digest) const {
    // Also refuses a link inside the output folder that leads out of it.
    const auto real_page = real_output_place(page);
    if (!real_page) {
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
        const auto real_output = real_folder(output_path);
        if (!real_output) return fail("weakly_canonical: the output folder cannot be resolved");
        const std::string relative = real_page->lexically_relative(*real_output).generic_string();
        const auto depth = std::count(relative.begin(), relative.end(), '/');
        for (std::ptrdiff_t level = 0; level < depth; ++level) prefix += "../";
    }
    const std::string written = document ? rewrite_links(text, prefix) : text;
    if (!replace_file_no_follow(page, written, ec)) return fail(ec.message());
    if (digest) *digest = text_digest(written);
    return true;
}

}  // namespace Quillmark
