// Link card intents.
#include "studio/app/link_cards.h"

#include "studio/app/card_links.h"
#include "studio/app/field_edits.h"
#include "studio/app/list_ids.h"
#include "studio/config/removals.h"

namespace Quillmark {

// A card's id is the panel's prefix and a position, so "dep-2" stands for rows[2]; other ids and
// positions past the rows are ignored. Activating opens the row's address, while removing asks
// first, then takes the same position out of the list in the project file and reloads the frame.
void handle_link_card(const std::shared_ptr<Configurator>& c, const LinkCards& cards, const std::vector<DepRow>& rows,
                      const std::string& id, const std::string& action) {
    std::size_t n = 0;
    if (!list_entry_index(id, cards.id_prefix, n) || n >= rows.size()) return;
    if (action == "activate") {
        if (!open_card_link(c->app, rows[n].url, false) && !rows[n].url.empty())
            show_message(c->message, "Couldn't Open", "Could not open " + rows[n].url + ": only http and https addresses open.");
        return;
    }
    if (action != "remove" || c->edits.path.empty()) return;
    const std::string label = rows[n].label.empty() ? cards.unnamed : rows[n].label;
    std::weak_ptr<Configurator> weak = c;
    // The key and position are copied, as the cards and rows are references that may be gone when
    // the user answers.
    show_confirm(c->confirm, cards.remove_title, cards.question(label), "Remove", [weak, key = cards.list_key, n] {
        auto self = weak.lock();
        if (!self) return;
        save_pending_edits(*self);
        if (remove_array_item(self->edits.path, key, n) && self->project_frame->reload) self->project_frame->reload();
    });
}

}  // namespace Quillmark
