// What versions a project has: tags, exclusions and built folders joined into catalogue rows and statuses.
#pragma once

#include "common/git_runner.h"
#include "common/json_io.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Quillmark {

// One folder under "versions", named by its label. An empty `tag` on an entry that is no preview
// means no usable build was recorded, and such an entry is not published.
struct BuiltVersion {
    std::string label;
    std::string tag;
    std::string release_date;
    bool preview = false;
};

enum class VersionStatus : std::int32_t { Excluded = 0, Pending = 1, Complete = 2, Preview = 3 };
enum class PublishedStatus : std::int32_t { Latest = 0, Supported = 1, Archived = 2 };

// One catalogue row. `tag` is the highest git tag of the line and `built_tag` the one its folder
// was built from; they differ when the folder is out of date, and either may be empty.
struct VersionRecord {
    std::string label;
    std::string tag;
    std::string built_tag;
    std::string release_date;
    VersionStatus status = VersionStatus::Pending;
    // False exactly when build_version_catalogue gives the status Excluded; both are set together.
    bool included = true;
};

struct LatestVersion {
    std::string label;
    std::string tag;
    std::string release_date;
};

std::vector<std::string> read_string_list(const json& document, const std::string& key);
std::vector<std::string> read_versions_excluded(const json& config);
std::vector<std::string> read_versions_supported(const json& config);

// Gives an empty list when there is no "versions" folder.
std::vector<BuiltVersion> scan_built_versions(const std::filesystem::path& config_folder);
std::vector<VersionRecord> build_version_catalogue(const std::vector<GitTag>& tags,
                                                   const std::vector<std::string>& excluded,
                                                   const std::vector<BuiltVersion>& built);
std::vector<BuiltVersion> published_versions(const std::vector<BuiltVersion>& built,
                                             const std::vector<std::string>& excluded);
// All fields are empty when nothing is published.
LatestVersion latest_published_version(const std::vector<BuiltVersion>& published);
// One status per entry of `published`, at the same index; the list must already be newest first.
std::vector<PublishedStatus> version_statuses(const std::vector<BuiltVersion>& published,
                                              const std::vector<std::string>& supported);

// Newest line first; labels that are not major.minor follow all others.
bool compare_version_labels(const std::string& a, const std::string& b);

// "excluded", "pending", "complete", "preview", or "unknown".
std::string version_status_word(VersionStatus status);

}  // namespace Quillmark
