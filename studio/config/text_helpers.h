// Clean-up and checks of the texts the configurator's forms take in.
#pragma once

#include "common/json_io.h"

#include <string>

namespace Quillmark {

// Spaces and tabs (only these) removed from both ends.
std::string trim_blanks(const std::string& text);

// ASCII letters and digits lower-cased; every run of other bytes between two kept ones becomes one "-".
std::string slugify(const std::string& text);

// Empty, or 1 to 3 digits of value at most 40 followed by nothing, "p" or "px" in either case.
bool is_valid_logo_height(const std::string& text);

// The pixel number of a height text ("32px", " 7 "), or the fallback when it does not read as one.
int parse_height_px(const std::string& text, int fallback);

// "Excluded", "Pending", "Complete", "Preview" for the status words; any other text unchanged.
std::string version_status_label(const std::string& status);

// The key's text: a string as it is, "" for null, missing keys and non-objects, compact JSON otherwise.
std::string config_value_text(const json& value, const std::string& key);
std::string config_value_text(const ordered_json& value, const std::string& key);

}  // namespace Quillmark
