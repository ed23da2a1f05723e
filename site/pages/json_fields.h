// Reading the site and project data: a key that is absent or of another JSON type gives the default.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace Quillmark {

// The member, or null when the value is not an object or lacks the key.
const nlohmann::json& member_of(const nlohmann::json& object, const char* key);
std::string text_of(const nlohmann::json& object, const char* key, const std::string& fallback = std::string());
bool flag_of(const nlohmann::json& object, const char* key);
// The text when it is not empty, else the fallback.
inline std::string or_else(std::string text, const std::string& fallback) {
    return text.empty() ? fallback : text;
}
// Sets the field only when the text is not empty.
inline void put_if_not_empty(std::map<std::string, std::string>& fields, const char* field, const std::string& text) {
    if (!text.empty()) fields[field] = text;
}
// The icon that marks a link as leaving the site.
inline constexpr const char* EXTERNAL_LINK_ICON = "/images/external-link.svg";
// The project's page path: `url_path`, else `slug`, else empty.
std::string page_path_of(const nlohmann::json& project);

}  // namespace Quillmark
