// Version precedence of the update check: Semantic Versioning 2.0.0, extended by a leading "v", by cores
// of any number of parts (missing parts count as 0) and by non-numeric core parts counting as 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Lumora {

// -1, 0 or 1: a against b. Build texts after "+" never count.
int compare_versions(std::string_view a, std::string_view b);
int compare_version_cores(std::string_view a, std::string_view b);
// The leading "v" and any "+build" dropped; the core before the first "-", the pre-release after it.
void split_version(std::string_view text, std::string& core, std::string& pre_release);
// The texts between the "." characters: "" gives one empty part, "1..2" three parts.
std::vector<std::string> split_version_parts(std::string_view text);
// A non-empty text of decimal digits only.
bool is_all_digits(std::string_view text);

}  // namespace Lumora
