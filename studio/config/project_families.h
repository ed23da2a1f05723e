// New projects in a site, as top-level projects or family members, and the promotion of a project to a
// family whose first member it becomes.
#pragma once

#include <string>

namespace Quillmark {

struct NewProjectRequest {
    std::string name;
    std::string slug;
    std::string tagline;
    std::string parent_slug;   // empty: a top-level project
    std::string family_label;  // used only with a parent slug
};

// Creates projects/<folder>/.quillmark-project beside the site configuration and registers it (a member
// right after its family's last entry). On failure `error` receives the one message.
bool add_project_to_site(const std::string& site_config_path, const NewProjectRequest& request,
                         std::string* new_config_path = nullptr, std::string* error = nullptr);

// The project's folder keeps a family overview under the old slug; the project moves to the sibling
// folder <old slug>-<new slug> as the family's first member. Any failure after the move is undone, so
// the files are then exactly as before.
bool promote_to_family(const std::string& site_config_path, const std::string& project_config_path,
                       const std::string& new_slug, const std::string& family_label,
                       std::string* overview_path = nullptr, std::string* member_path = nullptr,
                       std::string* error = nullptr);

}  // namespace Quillmark
