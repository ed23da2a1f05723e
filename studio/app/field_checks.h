// Fields that check their text: the rules, and the mark a refused text gets (the field's "Invalid" state
// and a one-line reason beside it), so the window never shows a value the file does not hold.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumora/core/vapp.h"
#include "studio/app/app_state.h"

namespace Quillmark {

// Follows "The logo height" or "The height on phones".
inline const std::string LOGO_HEIGHT_REASON = " is a whole number up to 40, with px or nothing after it (like 25px).";
inline const std::string COLOUR_REASON = "A colour is # and six hex digits (like #1e88e5), or empty.";
inline const std::string SLUG_REASON = "Lowercase letters and digits in dash-separated runs (like \"privacy-policy\").";
inline const std::string LINK_REASON = "An http or https address, or mailto: and an e-mail address (like https://example.org/@you).";

// "#" and six hex digits.
bool is_hex_colour(const std::string& text);

// Marks the field refused with the reason in the reason line, or, with an empty reason, accepted.
void mark_field(Lumora::VApp& app, const std::string& field_path, const std::string& reason_path, const std::string& reason);

// A field of a panel whose text is checked before it reaches the configuration.
struct CheckedField {
    std::string field;                                            // the editor's path
    std::string reason;                                           // the path of its reason line
    std::string pointer;                                          // where the configuration keeps its value
    std::function<std::string(const std::string& text)> refusal;  // why a text is refused; empty: accepted
    // Told, after each input, the text the file keeps for the field (the accepted text, or the value it
    // held when the field took the focus); may be empty.
    std::function<void(const std::string& kept)> kept;
};

// A text that ends accepted is saved as any field's; one that ends refused is marked, and the file goes back
// to what it held when the field took the focus (or, without a focus, before the first input since the
// frame was filled), so a value only passed through while typing never stays in it.
void bind_checked_field(const std::shared_ptr<Configurator>& c, const CheckedField& field);
// The field marked as its text (as loaded) is refused or accepted.
void mark_checked_field(Lumora::VApp& app, const CheckedField& field);

// An Add dialog's required fields as (text, what it is called): the first left empty is named in a
// message under the title ("A name is required."); false when every one is filled.
bool required_field_missing(const MessageDialog& message, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace Quillmark
