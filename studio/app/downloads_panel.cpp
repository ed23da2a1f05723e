// Downloads panel.
#include "studio/app/downloads_panel.h"

#include <memory>
#include <string>
#include <vector>

#include "studio/app/add_dialogs.h"
#include "studio/app/field_checks.h"
#include "studio/app/field_edits.h"
#include "studio/app/link_cards.h"
#include "studio/app/picked_icons.h"
#include "studio/app/project_paths.h"
#include "studio/config/asset_paths.h"
#include "studio/config/list_additions.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

// Shows the configuration's "downloads" array as cards and gathers new elements for it in a
// dialog. fill_download_cards walks the array once, building the visible list and, at the same
// positions, the label and address rows that handle_link_card is given when a card is used.
// Opening the dialog resets its fields and the icon held in the panel state; Browse is given that
// icon to fill, and Create copies it into the entry that goes to add_download.
const std::string BODY = ADD_DOWNLOAD_DIALOG + "/Body";
const std::string URL_EDITOR = BODY + "/URL Editor";
const std::string PLATFORM_EDITOR = BODY + "/Platform Editor";
const std::string PLATFORM_KEY_EDITOR = BODY + "/Platform Key Editor";
const std::string SIZE_EDITOR = BODY + "/Size Editor";
const std::string ICON_HINT = BODY + "/Icon Row/Icon Hint";

}  // namespace

// Kept distinct from the Dependencies panel's state although both add nothing to the base: asking
// the shared states for one common type would mix the rows of the two panels.
struct DownloadsState : LinkCardRows {};

namespace {

DownloadsState& state_of(Configurator& c) { return c.states.get<DownloadsState>(); }

// The "download-" prefix has to stay equal to the one used for ids in fill_download_cards, and
// "downloads" to the key read there.
const LinkCards CARDS{"download-",
                       "downloads",
                       "Remove Download",
                       "this download",
                       [](const std::string& label) {
                           // The label lands in the middle of the sentence: "Portable" gives
                           // "Remove the Portable download?".
                           return "Remove the " + label + " download? The file itself (if any) stays where it is.";
                       }};

void open_add_download_dialog(Configurator& c) {
    if (c.current.kind != ConfigKind::Project || c.edits.path.empty()) return;
    for (const std::string& editor : {URL_EDITOR, PLATFORM_EDITOR, PLATFORM_KEY_EDITOR, SIZE_EDITOR})
        set_field_text(c.app, editor, "");
    // The icon is not an editor, so the loop above does not reset it; left alone, an earlier pick
    // would be added while the hint says none is selected.
    state_of(c).icon->clear();
    c.app.set_text_override(ICON_HINT, "No icon selected.");
    c.app.set_visible(ADD_DOWNLOAD_DIALOG, true);
}

void create_download(Configurator& c) {
    if (c.edits.path.empty()) return;
    DownloadEntry entry;
    entry.url = trim_blanks(c.app.value(URL_EDITOR));
    entry.platform_label = trim_blanks(c.app.value(PLATFORM_EDITOR));
    // Only the address and the platform label are required. The platform key, the size and the
    // icon are read after this test and may go on empty.
    if (required_field_missing(c.message, "Couldn't Add Download", {{entry.url, "address"}, {entry.platform_label, "platform label"}}))
        return;
    entry.platform_key = trim_blanks(c.app.value(PLATFORM_KEY_EDITOR));
    entry.platform_icon = *state_of(c).icon;
    entry.size = trim_blanks(c.app.value(SIZE_EDITOR));
    // The member choice of file is edits.path, the same one tested at the top, and entry is
    // captured by reference, so the lambda must run within this call.
    submit_add_dialog(c, ADD_DOWNLOAD_DIALOG, "Download", c.project_frame.get(),
                      [&](std::string* error) { return add_download(c.edits.path, entry, error); });
}

}  // namespace

// Rows and entries grow together, one of each per array element, so the number in a card's id is
// also its index in rows: with two cards already built, the next is "download-2" and rows[2].
// Elements with missing texts are kept for that reason. Old rows are cleared first, so a document
// without downloads leaves none behind.
void fill_download_cards(Configurator& c, const ordered_json& document, const std::string& config_folder) {
    state_of(c).rows.clear();
    Lumora::ListEntries entries;
    if (document.is_object()) {
        auto downloads = document.find("downloads");
        if (downloads != document.end() && downloads->is_array()) {
            for (const ordered_json& element : *downloads) {
                Lumora::ListEntry entry;
                entry.id = "download-" + std::to_string(entries.size());
                const std::string label = config_value_text(element, "platform_label");
                const std::string url = config_value_text(element, "url"), size = config_value_text(element, "size");
                // The label field is set even when empty, while the address, size and icon fields
                // are left out of the entry when they have no text.
                entry.fields["label"] = label;
                if (!url.empty()) entry.fields["url"] = url;
                if (!size.empty()) entry.fields["size"] = size;
                const std::string icon =
                    resolve_project_asset(config_folder, config_value_text(element, "platform_icon"));
                if (!icon.empty()) entry.fields["icon"] = icon;
                state_of(c).rows.push_back(DepRow{label, url});
                entries.push_back(std::move(entry));
            }
        }
    }
    c.app.set_list("downloadCards", std::move(entries));
}

void install_downloads_panel(const std::shared_ptr<Configurator>& c) {
    Lumora::VApp& app = c->app;
    // The handler asks for the rows when an action arrives, so it needs no new registration after
    // fill_download_cards replaces them.
    app.on_intent("downloadCards", [c](const std::string&, const std::string& id, const std::string& action) {
        handle_link_card(c, CARDS, state_of(*c).rows, id, action);
    });
    app.set_visible(ADD_DOWNLOAD_DIALOG, false);
    app.on_click(DOWNLOADS_PANEL_PATH + "/Add Download Button", [c] { open_add_download_dialog(*c); });
    for (const std::string& button : {ADD_DOWNLOAD_DIALOG + "/Titlebar/Exit Button", BODY + "/Actions/Cancel Button"})
        app.on_click(button, [&app] { app.set_visible(ADD_DOWNLOAD_DIALOG, false); });
    // The state's icon pointer is shared with the picker; create_download later reads the string
    // behind it.
    app.on_click(BODY + "/Icon Row/Browse Button", [c] {
        browse_icon(c, "Select a platform icon (copied into your site)", state_of(*c).icon, ICON_HINT);
    });
    app.on_click(BODY + "/Actions/Create Button", [c] { create_download(*c); });
}

}  // namespace Quillmark
