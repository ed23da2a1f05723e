// Records that the desktop configurator builds and hands to the configuration editing model.
#pragma once

#include <string>

namespace Quillmark {

// Summary of one project configuration, filled by read_project_identity.
struct ProjectIdentity {
    std::string config_path;
    std::string slug;
    std::string name;
    std::string tagline;
    std::string parent_slug;
    std::string family_label;
    std::string logo;
};

// One configuration of the open project: the project itself, or each member of a project family.
struct ConfigMember {
    std::string config_path;
    std::string label;
    bool overview = false;  // set on a family's overview entry, the member whose logo stands for the family
    std::string logo_file;
    std::string tagline;
};

}  // namespace Quillmark
