// Socials panel.
#include "studio/app/socials_panel.h"

#include <filesystem>
#include <map>

#include "studio/app/add_dialogs.h"
#include "studio/app/card_links.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/item_selector.h"
#include "studio/app/picked_icons.h"
#include "studio/app/site_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/list_additions.h"
#include "studio/config/removals.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

const std::string CARDS = SOCIALS_PANEL_PATH + "/Social Cards";
const std::string BODY = ADD_SOCIAL_DIALOG + "/Body";
const std::string ICON_HINT = BODY + "/Icon Row/Icon Hint";
const std::string EXTERNAL = BODY + "/External Row/External Checkbox";

// The dialog's fields: the address is checked as it is typed and refused again by Create.
const FieldRow URL_ROW = {.field = BODY + "/URL Editor",
                          .check =
                              [](const std::string& text) {
                                  // An empty address passes here, so a freshly opened dialog shows
                                  // no reason under the field; create_social_link refuses it
                                  // separately as a required field.
                                  const std::string url = trim_blanks(text);
                                  return url.empty() || is_card_link(url, true) ? "" : LINK_REASON;
                              },
                          .reason = BODY + "/URL Reason"};
const FieldTable DIALOG_FIELDS = {{.field = BODY + "/Label Editor"}, {.field = BODY + "/Username Editor"}, URL_ROW};

// What a card needs after the load: the address to open and the name to use in the removal
// question. The label is the one shown as the card's title, so it may be the username.
struct SocialTarget {
    std::string url;
    std::string label;
};

}  // namespace

// One record per configurator, reached through state_of. The targets are rebuilt by each
// load_social_cards, and add_icon is cleared each time the Add Social dialog opens.
struct SocialsState {
    std::map<std::string, SocialTarget> targets;  // what each card of the last load stands for, by id
    std::string add_icon;                         // the Add Social dialog's icon choice ("/images/..." or empty)
};

namespace {

SocialsState& state_of(Configurator& c) { return c.states.get<SocialsState>(); }

// Looks the card up by id among the targets of the last load, so an id that load did not make is
// ignored. "activate" opens the address, "remove" asks and then edits the file, and other actions
// do nothing.
void on_social_card_intent(const std::shared_ptr<Configurator>& c, const std::string& id, const std::string& action) {
    auto found = state_of(*c).targets.find(id);
    if (found == state_of(*c).targets.end()) return;
    // A copy, because a load clears the map and would leave a reference into it dangling.
    const SocialTarget target = found->second;
    if (action == "activate") {
        // A shared configuration decides what the link holds: only web and mail addresses go out.
        if (!open_card_link(c->app, target.url, true) && !target.url.empty())
            show_message(c->message, "Couldn't Open",
                         "Could not open " + target.url + ": only http, https and mailto addresses open.");
        return;
    }
    if (action != "remove" || c->edits.path.empty()) return;
    // The 7 is the length of "social-": "social-2" leaves "2", the position of the link in the
    // "socials" array. An id without the prefix or without a usable position ends here.
    const std::optional<std::uint64_t> n = id.rfind("social-", 0) == 0 ? option_position(id.substr(7)) : std::nullopt;
    if (!n) return;
    const std::string name = target.label.empty() ? "this link" : target.label;
    std::weak_ptr<Configurator> weak = c;
    // The question keeps only the position and a weak pointer, and the removal runs once it is
    // confirmed. The reload then numbers the cards anew: after removing 1 from 0, 1, 2, the former
    // "social-2" is "social-1".
    show_confirm(c->confirm, "Remove Social Link", "Remove '" + name + "' from this site?", "Remove", [weak, n = *n] {
        auto self = weak.lock();
        if (!self) return;
        // Typed edits are written before the array changes, since the reload after the removal
        // shows the file's content again.
        save_pending_edits(*self);
        if (remove_array_item(self->edits.path, "socials", n) && self->site_frame->reload) self->site_frame->reload();
    });
}

// Needs an open site configuration with a file. Everything from an earlier use is reset before the
// dialog is shown, including the icon choice, which is kept in the state and not in a field.
void open_add_social_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Site || c.edits.path.empty()) return;
    load_field_table(c, DIALOG_FIELDS, ordered_json::object());  // the dialog opens empty
    state_of(c).add_icon.clear();
    c.app.set_text_override(ICON_HINT, "No icon selected.");
    c.app.set_checked(EXTERNAL, true);
    c.app.set_visible(ADD_SOCIAL_DIALOG, true);
}

// Checks in two steps, each leaving the dialog open: first that label and address are present,
// then that the address is an accepted link. The username and the icon may stay empty.
void create_social_link(Configurator& c) {
    if (c.edits.path.empty()) return;
    SocialEntry entry;
    entry.label = trim_blanks(c.app.value(BODY + "/Label Editor"));
    entry.username = trim_blanks(c.app.value(BODY + "/Username Editor"));
    entry.url = trim_blanks(c.app.value(BODY + "/URL Editor"));
    if (required_field_missing(c.message, "Couldn't Add Social Link", {{entry.label, "label"}, {entry.url, "address"}}))
        return;
    // The check returns the reason for a refusal, so an empty result means accepted. It runs again
    // here because typing a refused address only marks the field.
    if (!URL_ROW.check(entry.url).empty()) {
        mark_checked_field(c.app, URL_ROW);
        return;
    }
    entry.icon = state_of(c).add_icon;
    entry.external = c.app.is_checked(EXTERNAL);
    // The function refers to the local entry, so it must run before create_social_link returns and
    // must not be stored.
    submit_add_dialog(c, ADD_SOCIAL_DIALOG, "Social Link", c.site_frame.get(),
                      [&](std::string* error) { return add_social(c.edits.path, entry, error); });
}

}  // namespace

// Builds the card list and the targets in one pass over "socials". A missing key, or a value that
// is not an array, gives an empty list and shows the Empty State.
void load_social_cards(Configurator& c, const ordered_json& site, const std::string& site_folder) {
    state_of(c).targets.clear();
    Lumora::ListEntries cards;
    // Gathered during the pass and applied at the end, because the markers lie inside the cards
    // and those are there only after set_list.
    std::vector<bool> external;
    auto socials = site.find("socials");
    if (socials != site.end() && socials->is_array()) {
        for (std::size_t i = 0; i < socials->size(); ++i) {
            const ordered_json& element = (*socials)[i];
            const std::string username = config_value_text(element, "username");
            std::string label = config_value_text(element, "label");
            if (label.empty()) label = username;
            Lumora::ListEntry card;
            // The number is the array position that a removal uses later. Each element gets a
            // card, whatever its type, so the two never drift apart within a load.
            card.id = "social-" + std::to_string(i);
            card.fields["title"] = label;
            // The username is shown only when it adds something: label "Code" with username "ann"
            // shows both, while an empty label makes "ann" the title and leaves this field out.
            if (!username.empty() && username != label) card.fields["username"] = username;
            const std::string icon = resolve_site_asset(site_folder, config_value_text(element, "icon"));
            if (!icon.empty()) card.fields["icon"] = icon;
            state_of(c).targets[card.id] = SocialTarget{config_value_text(element, "url"), label};
            auto flag = element.is_object() ? element.find("external") : element.end();
            // Only a boolean true shows the marker; a missing flag or a text such as "true" counts
            // as false. The dialog, in contrast, starts with its box checked.
            external.push_back(element.is_object() && flag != element.end() && flag->is_boolean() && flag->get<bool>());
            cards.push_back(std::move(card));
        }
    }
    c.app.set_visible(SOCIALS_PANEL_PATH + "/Empty State", cards.empty());
    c.app.set_list("socialCards", std::move(cards));
    for (std::size_t i = 0; i < external.size(); ++i)
        c.app.set_visible(CARDS + "/social-" + std::to_string(i) + "/External", external[i]);
}

const std::string& social_icon_choice(Configurator& c) { return state_of(c).add_icon; }

void install_social_card_intents(const std::shared_ptr<Configurator>& c) {
    c->app.on_intent("socialCards", [c](const std::string&, const std::string& id, const std::string& action) {
        on_social_card_intent(c, id, action);
    });
}

// Hides the dialog, then connects its buttons and fields. Exit and Cancel only hide it, since
// opening it again resets what was typed.
void install_add_social_dialog(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    app.set_visible(ADD_SOCIAL_DIALOG, false);
    app.on_click(SOCIALS_PANEL_PATH + "/Add Social Button", [c] { open_add_social_dialog(*c); });
    for (const char* button : {"/Titlebar/Exit Button", "/Body/Actions/Cancel Button"})
        app.on_click(ADD_SOCIAL_DIALOG + button, [&app] { app.set_visible(ADD_SOCIAL_DIALOG, false); });
    app.on_click(BODY + "/Icon Row/Browse Button", [c] {
        if (c->edits.path.empty()) return;
        const fs::path site_folder = open_config_folder(*c);
        const std::string images = (site_folder / "images").string();
        const Lumora::PickRequest request = image_pick_request("Select a social icon (copied into your site)", images,
                                                               site_folder.string(), ImagesStart::WhenFolder);
        // The picked file arrives in a callback, so it holds the configurator weakly and does
        // nothing if that is gone by then.
        std::weak_ptr<Configurator> weak = c;
        c->app.pick_file(request, [weak, images](const std::string& picked) {
            if (auto self = weak.lock())
                apply_picked_icon(self->app, self->edits, state_of(*self).add_icon, ICON_HINT, images, picked);
        });
    });
    install_field_table(c, DIALOG_FIELDS);
    app.on_click(BODY + "/Actions/Create Button", [c] { create_social_link(*c); });
}

}  // namespace Quillmark
