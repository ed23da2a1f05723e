// The configuration of one documentation build, resolution of configured paths, and the legacy file it can be saved as.
#pragma once

#include <string>
#include <vector>

namespace Quillmark {

struct TopicConfig {
    std::string slug;
    std::string label;
    std::string title;
    std::string intro;
    std::string source;
};

struct ApiGroup {
    std::string name;
    std::vector<std::string> files;
    std::vector<ApiGroup> groups;
};

struct ProjectConfig {
    std::string config_path;
    std::vector<std::string> defines;
    std::vector<std::string> includes;
    std::vector<std::string> external;
    std::vector<TopicConfig> topics;
    std::vector<ApiGroup> api_groups;
    std::string readme;
    std::string output;
    std::string name;
    std::string version;
    std::string logo;
    std::string license;
    std::string license_name;
    // The folder the build manifest sits in, as the loader used it (relative to the configuration's folder
    // when not absolute); empty: the configuration's own folder. Published sources must lie inside it.
    std::string source_root;
    // The tag whose snapshot `source_root` is, on a build from a tag; empty otherwise. The snapshot's folder is
    // temporary: messages name a source path as the manifest writes it, and the tag.
    std::string source_tag;
    // Set by the project loader: every include entry, and every header or folder that a link under one leads
    // to, must lie inside the source root. A legacy configuration, written on the user's own machine, keeps
    // its absolute entries.
    bool confine_includes = false;
};

// A configured source path as its message shows it: on a build from a tag, relative to the snapshot, followed
// by " in tag " and the tag ("inlcude/mini in tag 1.2.0", "../secret.h in tag 1.2.0" for one that climbs out
// into the snapshot's temporary holder); else the path itself.
std::string shown_source_path(const ProjectConfig& config, const std::string& path);

// A configured path made usable from any working folder: relative paths hang off the configuration's folder.
std::string resolve_config_relative(const std::string& config_path, const std::string& path);
// As above; a path naming an existing regular file gives that file's folder.
std::string resolve_include_dir(const std::string& config_path, const std::string& path);

// Writes the legacy single-file form to `config_path`: members sorted by name, only those that are set.
// With `keep_existing`, a file already at the path is never replaced: the write fails instead.
bool save_legacy_config(const ProjectConfig& config, std::string* error = nullptr, bool keep_existing = false);

// Slugs are lower-case letters and digits in runs joined by single dashes: they name pages, folders and
// links of a site as they are.
bool is_valid_slug(const std::string& text);

}  // namespace Quillmark
