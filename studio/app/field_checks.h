// A panel's fields as one table: each row a form field, where the configuration keeps its value and, for a
// checked field, its rule and the mark a refused text gets (the field's "Invalid" state and a one-line
// reason beside it), so the window never shows a value the file does not hold. One walk installs a table's
// handlers and one fills its fields, so a new row is bound and loaded like the others.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/json_io.h"
#include "lumora/core/vapp.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Follows "The logo height" or "The height on phones".
inline const std::string LOGO_HEIGHT_REASON = " is a whole number up to 40, with px or nothing after it (like 25px).";
inline const std::string COLOUR_REASON = "A colour is # and six hex digits (like #1e88e5), or empty.";
inline const std::string SLUG_REASON = "Lowercase letters and digits in dash-separated runs (like \"privacy-policy\").";
inline const std::string LINK_REASON =
    "An http or https address, or mailto: and an e-mail address (like https://example.org/@you).";

// "#" and six hex digits.
bool is_hex_colour(const std::string& text);

// Marks the field refused with the reason in the reason line, or, with an empty reason, accepted.
void mark_field(Lumora::VApp& app, const std::string& field_path, const std::string& reason_path,
                const std::string& reason);

// Why a text is refused; empty when it is accepted.
using FieldCheck = std::function<std::string(const std::string& text)>;

// One row of a panel's field table. A row with a check is a checked field. A dialog's rows have no pointer:
// their texts go nowhere until the dialog's Add, which refuses what the row's check refuses.
struct FieldRow {
    std::string field{};    // the editor's path
    std::string pointer{};  // where the configuration keeps its value; empty in a dialog
    FieldCheck check{};     // empty: every text is accepted
    std::string reason{};   // the path of the reason line of a checked field
    // Told, after each input, the text the file keeps for the field: the text typed, or, for one refused,
    // the value the file held when the field took the focus (a dialog's row: the text typed). May be empty.
    std::function<void(const std::shared_ptr<Configurator>& c, const std::string& kept)> kept{};
    // What the field shows while the file holds nothing for it; may be empty.
    std::function<std::string(Configurator& c)> when_empty{};
};
using FieldTable = std::vector<FieldRow>;

// Registers the input handler of every row: a checked one through bind_checked_field; any other records
// its text under its pointer (a dialog's row: nowhere) and tells kept.
void install_field_table(const std::shared_ptr<Configurator>& c, const FieldTable& table);
// Fills every row's field with the document's value at its pointer (a text as it is, "" for a missing
// value or null, compact JSON otherwise) and marks the checked ones as their texts are refused or
// accepted. A dialog's rows, which have no pointer, are emptied.
void load_field_table(Configurator& c, const FieldTable& table, const ordered_json& document);

// A text that ends accepted is saved as any field's; one that ends refused is marked, and the file goes back
// to what it held when the field took the focus (or, without a focus, before the first input since the
// frame was filled), so a value only passed through while typing never stays in it. A dialog's field is
// only marked.
void bind_checked_field(const std::shared_ptr<Configurator>& c, const FieldRow& row);
// The field marked as its text (as loaded) is refused or accepted.
void mark_checked_field(Lumora::VApp& app, const FieldRow& row);

// An Add dialog's required fields as (text, what it is called): the first left empty is named in a
// message under the title ("A name is required."); false when every one is filled.
bool required_field_missing(const MessageDialog& message, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace Quillmark
