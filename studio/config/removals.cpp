/*
 * Takes entries out of configuration lists and adds or removes single texts in them. Each
 * operation loads the root, edits it in memory and writes it back, so returning false before the
 * write leaves the file alone. Lists are looked up with existing_array, whose null result means
 * there is nothing to remove.
 */
#include "studio/config/removals.h"

#include "studio/config/config_edit.h"
#include "studio/config/site_projects.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Accepts the null of a missing list, so callers can pass a lookup straight in.
bool erase_at(ordered_json* list, std::size_t index) {
    if (!list || index >= list->size()) return false;
    list->erase(index);
    return true;
}

}  // namespace

bool remove_array_item(const std::string& path, const std::string& list_key, std::size_t index) {
    ordered_json root;
    if (!read_config_root(path, root, nullptr) || !erase_at(existing_array(root, list_key), index)) return false;
    return write_json_file(path, root);
}

bool remove_topic(const std::string& path, std::size_t index) {
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    ordered_json* build = existing_object(root, "build");
    if (!build || !erase_at(existing_array(*build, "topics"), index)) return false;
    // Comes after the erase because reordering the root could invalidate `build`, which points
    // into it.
    ensure_format_first(root);
    return write_json_file(path, root);
}

bool remove_policy(const std::string& path, std::size_t index) {
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    ordered_json* policies = existing_array(root, "policies");
    if (!policies || index >= policies->size()) return false;
    // Copied before the erase, which destroys the element holding it.
    const std::string slug = string_member((*policies)[index], "slug");
    policies->erase(index);
    ordered_json* links = existing_array(root, "footer_links");
    // Without a slug the address would be "/.html", which belongs to no policy.
    if (!slug.empty() && links) {
        const std::string href = "/" + slug + ".html";
        // Runs from the end, so an erase shifts only elements already looked at; an empty list
        // ends at once.
        for (std::size_t i = links->size(); i-- > 0;) {
            const ordered_json& link = (*links)[i];
            if (link.is_object() && string_member(link, "href") == href) links->erase(i);
        }
    }
    return write_json_file(path, root);
}

bool unregister_project(const std::string& path, const std::vector<std::string>& candidates) {
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    ordered_json* projects = existing_array(root, "projects");
    if (!projects) return false;
    const fs::path site_folder = fs::path(path).parent_path();
    std::size_t removed = 0;
    // The index stays put after an erase, because the next entry has moved into its place.
    for (std::size_t i = 0; i < projects->size();) {
        const std::string location = resolve_entry_config((*projects)[i], site_folder).string();
        if (!location.empty() && std::find(candidates.begin(), candidates.end(), location) != candidates.end()) {
            projects->erase(i);
            ++removed;
        } else {
            ++i;
        }
    }
    if (removed == 0) return false;
    return write_json_file(path, root);
}

bool set_array_membership(const std::string& path, const std::string& list_key, const std::string& value,
                          bool present) {
    if (value.empty()) return false;
    ordered_json root;
    if (!read_config_root(path, root, nullptr)) return false;
    // Returns before array_member_for_edit, so a removal doesn't touch a file that has no such
    // list.
    if (!present && !existing_array(root, list_key)) return true;
    ordered_json& list = array_member_for_edit(root, list_key);
    bool found = false;
    // The whole list is scanned: removing "1.0" from ["1.0", "1.1", "1.0"] leaves ["1.1"]. When
    // adding, existing duplicates stay, and elements that aren't texts are kept either way.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!list[i].is_string() || list[i].get_ref<const std::string&>() != value) continue;
        if (present) {
            found = true;
        } else {
            list.erase(i);
        }
    }
    if (present && !found) list.push_back(value);
    ensure_format_first(root);
    return write_json_file(path, root);
}

}  // namespace Quillmark
