// The Projects panel: one card per project family or standalone project that the site registers, and one
// row per project configuration in the site's "projects" folder that it does not (an orphan). A card opens
// its family or takes its entries out of the site; a row registers its configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studio/app/app_state.h"

namespace Quillmark {

// Rebuilds the project cards, the orphan rows and (last) the social cards from the parsed site
// configuration; the card targets of the previous load are dropped.
void load_site_cards(Configurator& c, const ordered_json& site, const std::string& site_folder);

// What a project card stands for: the family lead and the members that its tabs open.
struct ProjectCardTarget {
    std::string config;  // the family lead's configuration path
    std::string title;
    std::vector<ConfigMember> members;
};

// The target of the card with that id in the last load; null for none.
const ProjectCardTarget* project_card_target(Configurator& c, const std::string& id);

// The "projectCards" and "orphanRows" intents, and the Add Project button, which hands over to the
// project families' Add Project dialog.
void install_project_card_intents(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
