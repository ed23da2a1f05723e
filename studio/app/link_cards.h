// The card intents shared by the Dependencies and Downloads panels: "activate" opens the card's web
// address, "remove" asks and then takes the entry out of the project configuration's list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "studio/app/app_state.h"
#include "studio/app/card_links.h"

namespace Quillmark {

// What a link-card panel keeps from its last load, and its Add dialog's icon choice.
struct LinkCardRows {
    std::vector<DepRow> rows;  // the cards, in list order
    std::shared_ptr<std::string> icon = std::make_shared<std::string>();
};

struct LinkCards {
    std::string id_prefix;  // "dep-", "download-"
    std::string list_key;   // "requires", "downloads"
    std::string remove_title;
    std::string unnamed;  // the label of a card without one
    std::string (*question)(const std::string& label);
};

// The rows are the panel's cards of the last load, in list order.
void handle_link_card(const std::shared_ptr<Configurator>& c, const LinkCards& cards, const std::vector<DepRow>& rows,
                      const std::string& id, const std::string& action);

}  // namespace Quillmark
