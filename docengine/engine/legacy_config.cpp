/*
 * Fills a project configuration from the legacy JSON file and turns each kind of read failure into
 * a log entry, without reporting success to the caller.
 */
#include "docengine/engine/legacy_config.h"

#include "common/build_manifest.h"
#include "common/config_files.h"
#include "docengine/pages/engine_log.h"

namespace Quillmark {

namespace {

// A single string stands for a list of that one string; other element types are passed over.
void read_string_list(const json& document, const std::string& key, std::vector<std::string>& out) {
    auto it = document.find(key);
    if (it == document.end()) return;
    if (it->is_string()) {
        // Appends, so "defines": "A" adds one entry A after those already in the list.
        out.push_back(it->get<std::string>());
        return;
    }
    read_string_array(document, key, out);
}

}  // namespace

void load_legacy_config(Logger& logger, const std::string& path, ProjectConfig& config) {
    // Set before reading, so it holds even when the read fails; relative include entries are later
    // resolved against it.
    config.config_path = path;
    json document;
    std::string detail;
    switch (read_config_file(path, document, &detail)) {
    // A file that cannot be opened is passed over without a log entry, and the other settings keep
    // their values.
    case ConfigRead::CannotOpen:
        break;
    case ConfigRead::Invalid:
        engine_log(logger).error("Invalid JSON in " + path + ": " + detail);
        break;
    case ConfigRead::TooDeep:
        engine_log(logger).error(detail);
        break;
    case ConfigRead::FormatRefused:
        engine_log(logger).error(path + " " + detail);
        break;
    case ConfigRead::NotObject:
        // "null" is what an empty configuration is saved as; anything else is not a configuration.
        if (!document.is_null()) engine_log(logger).error(path + " is not a JSON object");
        break;
    case ConfigRead::Ok:
        read_string_list(document, "defines", config.defines);
        read_string_list(document, "includes", config.includes);
        read_string_list(document, "external", config.external);
        config.output = string_member(document, "output");
        // Without a "project" object, the name, version and logo stay as the caller had them.
        if (const json* project = object_member(document, "project")) {
            config.name = string_member(*project, "name");
            config.version = string_member(*project, "version");
            config.logo = string_member(*project, "logo");
        }
        break;
    }
}

}  // namespace Quillmark
