// Fields that check their text: the rules, and the mark a refused text gets (the field's "Invalid" state
// and a one-line reason beside it), so the window never shows a value the file does not hold.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lumora/core/vapp.h"
#include "studio/app/app_state.h"

namespace Quillmark {

inline const std::string LOGO_HEIGHT_REASON = "Up to 40 px: a number of at most 3 digits, then px or nothing (like 25px).";
inline const std::string COLOUR_REASON = "A colour is # and six hex digits (like #1e88e5), or empty.";
inline const std::string SLUG_REASON = "Lowercase letters and digits in dash-separated runs (like \"privacy-policy\").";
inline const std::string LINK_REASON = "An http or https address, or mailto: and an e-mail address (like https://example.org/@you).";

// "#" and six hex digits.
bool is_hex_colour(const std::string& text);

// Marks the field refused with the reason in the reason line, or, with an empty reason, accepted.
void mark_field(Lumora::VApp& app, const std::string& field_path, const std::string& reason_path, const std::string& reason);

// An Add dialog's required fields as (text, what it is called): the first left empty is named in a
// message under the title ("A name is required."); false when every one is filled.
bool required_field_missing(const MessageDialog& message, const std::string& title,
                            const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace Quillmark
