/*
 * Turns a project configuration and the build manifest of its source root into one ProjectConfig
 * for a version label. The first overload reads the configuration file and passes its root object
 * to the second, which checks the label and the output folder, then loads the manifest and fills
 * the result. The name and license name come from the configuration; includes, defines, topics and
 * the other build inputs come from the manifest. Any refusal logs one error and returns false
 * before `out` is touched.
 */
#include "docengine/engine/project_loader.h"

#include "common/build_manifest.h"
#include "common/config_files.h"
#include "common/git_runner.h"
#include "common/paths.h"
#include "docengine/pages/engine_log.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The last "License" fact wins, an empty value included; entries of another shape are passed over.
std::string license_fact(const json& root) {
    std::string name;
    auto facts = root.find("facts");
    if (facts == root.end() || !facts->is_array()) return name;
    for (const auto& fact : *facts) {
        if (!fact.is_object()) continue;
        auto label = fact.find("label");
        if (label != fact.end() && label->is_string() && label->get<std::string>() == "License")
            name = string_member(fact, "value");
    }
    return name;
}

// A topic needs a slug and a source; one that lacks either is dropped without a message, while an
// empty label, title or intro is kept. An absent list, or one that is not an array, gives no
// topics.
std::vector<TopicConfig> read_topics(const json& build, const std::function<std::string(const std::string&)>& resolve) {
    std::vector<TopicConfig> topics;
    auto list = build.find("topics");
    if (list == build.end() || !list->is_array()) return topics;
    for (const auto& element : *list) {
        if (!element.is_object()) continue;
        TopicConfig topic{string_member(element, "slug"), string_member(element, "label"),
                          string_member(element, "title"), string_member(element, "intro"),
                          resolve(string_member(element, "source"))};
        if (!topic.slug.empty() && !topic.source.empty()) topics.push_back(std::move(topic));
    }
    return topics;
}

// Pages and the provenance go into versions/<label>: a link there, or one that the path leads out of the
// versions folder through, would send them somewhere else. Empty when the folder may be written.
std::string version_folder_problem(const fs::path& versions, const fs::path& folder) {
    std::error_code ec;
    // symlink_status looks at the link itself, not its target. A folder that does not exist yet is
    // no link and passes this test.
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        return "Version folder " + folder.string() + " is a symbolic link; nothing is written through it";
    if (!confine_real_path(versions, folder))
        return "Version folder " + folder.string() + " leads outside " + versions.string() +
               "; nothing is written there";
    return {};
}

// Every refusal is one error line.
struct Refusal {
    Logger& logger;
    // Returns false so that a caller can log and leave in one statement.
    bool operator()(const std::string& message) const {
        engine_log(logger).error(message);
        return false;
    }
};

}  // namespace

bool load_project_config(Logger& logger, const std::string& config_path, const std::string& version,
                         const std::string& source_root, ProjectConfig& out) {
    const Refusal refuse{logger};

    json root;
    std::string detail;
    // Every outcome but Ok returns here, so `root` is used further down only after a complete
    // read.
    switch (read_config_file(config_path, root, &detail)) {
    case ConfigRead::CannotOpen: return refuse("Cannot open project config: " + config_path);
    case ConfigRead::Invalid: return refuse("Invalid JSON in " + config_path + ": " + detail);
    case ConfigRead::TooDeep: return refuse(detail);
    case ConfigRead::FormatRefused: return refuse(config_path + " " + detail);
    case ConfigRead::NotObject: return refuse(config_path + " is not a JSON object");
    case ConfigRead::Ok: break;
    }
    return load_project_config(logger, config_path, root, version, source_root, out);
}

bool load_project_config(Logger& logger, const std::string& config_path, const json& root, const std::string& version,
                         const std::string& source_root, ProjectConfig& out) {
    const Refusal refuse{logger};
    // Comes first because the label becomes a folder name below: only a major.minor label may be
    // joined to the versions path.
    if (!is_version_label(version)) return refuse("'" + version + "' isn't a major.minor version label (e.g. 2.1)");

    const std::string license_name = license_fact(root);
    std::string root_folder = source_root;
    // The caller's source root wins; the configured build.source_path is read only when none was
    // given.
    if (root_folder.empty()) {
        if (const json* build = object_member(root, "build")) root_folder = string_member(*build, "source_path");
    }

    std::error_code ec;
    const fs::path absolute_config = fs::absolute(config_path, ec);
    if (ec) return refuse("Cannot resolve project config path " + config_path + ": " + ec.message());
    const fs::path versions = absolute_config.parent_path() / "versions";
    if (std::string problem = version_folder_problem(versions, versions / version); !problem.empty())
        return refuse(problem);

    const std::string manifest_path = source_manifest_path(absolute_config.string(), root_folder);
    json manifest;
    std::string manifest_error;
    if (!load_source_manifest(manifest_path, manifest, &manifest_error)) return refuse(manifest_error);
    if (!manifest.is_object()) return refuse(manifest_path + " is not a JSON object");
    json build = json::object();
    // A missing or null `build` leaves the empty object, so the fields read from it find nothing;
    // any other type that is not an object is refused.
    if (auto it = manifest.find("build"); it != manifest.end() && !it->is_null()) {
        if (!it->is_object()) return refuse(manifest_path + ": 'build' must be an object");
        build = *it;
    }

    auto resolve = [&root_folder](const std::string& value) { return resolve_against_source_root(root_folder, value); };
    // Filled apart from `out` and moved there at the end, so a refusal leaves the caller's old
    // configuration as it was.
    ProjectConfig loaded;
    loaded.config_path = absolute_config.string();
    loaded.name = string_member(root, "name");
    loaded.version = version;
    loaded.license_name = license_name;
    read_string_array(build, "includes", loaded.includes);
    read_string_array(build, "external", loaded.external);
    read_string_array(build, "defines", loaded.defines);
    // Includes and external entries are paths and are resolved against the source root; defines
    // are not paths and stay as written.
    for (auto& entry : loaded.includes) entry = resolve(entry);
    for (auto& entry : loaded.external) entry = resolve(entry);
    loaded.readme = resolve(string_member(build, "readme"));
    // This is the path of the license file from the manifest; license_name above is the text of
    // the configuration's "License" fact.
    loaded.license = resolve(string_member(build, "license"));
    if (auto groups = build.find("api_groups"); groups != build.end())
        loaded.api_groups = read_api_groups(*groups, resolve);
    loaded.topics = read_topics(build, resolve);
    loaded.output = (versions / version).string();
    loaded.source_root = root_folder;
    // Makes collect_sources report and leave out an include entry, or a link under one, that leads
    // out of the source root.
    loaded.confine_includes = true;
    out = std::move(loaded);
    return true;
}

}  // namespace Quillmark
