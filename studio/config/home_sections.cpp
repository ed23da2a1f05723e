/*
 * Reads and edits the "home"/"sections" array of a site configuration and creates starter content
 * files. Each call on the configuration reads it again, so an index or id obtained earlier may no
 * longer fit if the file has changed since. Appending creates a missing list, whereas moving
 * requires one. Finding a free id reserves nothing; it counts as used once a section carrying it
 * is written.
 */
#include "studio/config/home_sections.h"

#include "common/files.h"
#include "studio/config/config_edit.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The result points into root, so it is valid only while root lives and is not changed.
const ordered_json* section_list(const ordered_json& root) {
    const ordered_json* home = object_member(root, "home");
    if (!home) return nullptr;
    auto it = home->find("sections");
    return it != home->end() && it->is_array() ? &*it : nullptr;
}

}  // namespace

bool load_site_with_sections(const std::string& path, ordered_json& out) {
    return read_config_root(path, out, nullptr) && section_list(out);
}

std::vector<std::string> read_home_section_types(const std::string& path) {
    std::vector<std::string> types;
    ordered_json root;
    if (!load_site_with_sections(path, root)) return types;
    for (const auto& section : *section_list(root))
        if (section.is_object()) types.push_back(string_member(section, "type"));
    return types;
}

bool append_home_section(const std::string& path, const ordered_json& section) {
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    // Members of another type are replaced on the way: "home": 5 becomes an object holding just
    // the new list.
    array_member_for_edit(object_member_for_edit(root, "home"), "sections").push_back(section);
    return write_json_file(path, root);
}

bool move_home_section(const std::string& path, std::size_t index, int delta) {
    ordered_json root;
    if (!load_site_with_sections(path, root)) return false;
    // The load above has shown that both members exist with the right types, so operator[] inserts
    // nothing here.
    ordered_json& sections = root["home"]["sections"];
    const auto count = static_cast<long long>(sections.size());
    // Signed, so a move above the top shows as negative: index 0 with delta -1 gives -1 and is
    // refused, as is index 2 with delta 1 in a list of three.
    const long long target = static_cast<long long>(index) + delta;
    if (index >= sections.size() || target < 0 || target >= count) return false;
    // Exchanges two entries without shifting those between: moving index 0 by 2 turns a, b, c into
    // c, b, a.
    std::swap(sections[index], sections[static_cast<std::size_t>(target)]);
    return write_json_file(path, root);
}

std::string unique_section_id(const std::string& path, const std::string& base) {
    std::vector<std::string> used;
    ordered_json root;
    // When the list cannot be read, used stays empty and the stem is returned as it is.
    if (load_site_with_sections(path, root))
        for (const auto& section : *section_list(root))
            if (section.is_object() && section.contains("id")) used.push_back(string_member(section, "id"));
    const std::string stem = base.empty() ? "section" : base;
    std::string candidate = stem;
    // With "hero" and "hero-2" in use, the result is "hero-3"; the loop ends because the list is
    // finite.
    for (int n = 2; std::find(used.begin(), used.end(), candidate) != used.end(); ++n)
        candidate = stem + "-" + std::to_string(n);
    return candidate;
}

std::string create_section_fragment(const std::string& site_folder, const std::string& id) {
    const std::string relative = "content-fragments/" + id + "_home.html";
    const fs::path full = fs::path(site_folder) / relative;
    std::error_code ec;
    fs::create_directories(full.parent_path(), ec);  // a failure shows when the file is written
    // Looks at the link itself, so a symbolic link with no target also counts as existing and is
    // left alone.
    if (!fs::exists(fs::symlink_status(full, ec))) {
        const std::string text =
            "<section>\n"
            "  <div class=\"section_content slim\">\n"
            "    <p>New custom section \u2014 edit " +
            relative +
            ".</p>\n"
            "  </div>\n"
            "</section>\n";
        // Another writer may have made it in between; that file is kept too.
        if (!create_file_through_link(full, text) && !fs::exists(fs::symlink_status(full, ec))) return {};
    }
    return "/" + relative;
}

}  // namespace Quillmark
