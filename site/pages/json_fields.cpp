/*
 * Reads members of JSON values with a default in place of an error: the readers go through
 * member_of, whose null result fails their type tests and so leads to the fallback text or false.
 */
#include "site/pages/json_fields.h"

namespace Quillmark {

const nlohmann::json& member_of(const nlohmann::json& object, const char* key) {
    // Static, so that the returned reference outlives the call. A member that is found is returned
    // by reference into the object and is valid only as long as that is.
    static const nlohmann::json NONE;
    if (!object.is_object()) return NONE;
    auto found = object.find(key);
    return found == object.end() ? NONE : *found;
}

std::string text_of(const nlohmann::json& object, const char* key, const std::string& fallback) {
    const nlohmann::json& value = member_of(object, key);
    return value.is_string() ? value.get<std::string>() : fallback;
}

bool flag_of(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = member_of(object, key);
    return value.is_boolean() && value.get<bool>();
}

std::string page_path_of(const nlohmann::json& project) {
    return or_else(text_of(project, "url_path"), text_of(project, "slug"));
}

}  // namespace Quillmark
