// Download sets: file-name templates holding "{version}", the versions found for them in the downloads
// source folder, and the newest complete set a project serves.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Quillmark {

inline constexpr const char* VERSION_PLACEHOLDER = "{version}";

struct DownloadSelection {
    std::string version;            // the complete set served; empty when none
    std::vector<std::string> urls;  // one per template; versioned ones empty unless a set is served
    std::string newest;             // the newest candidate, complete or not
    std::vector<std::size_t> missing;  // versioned templates without a file for `newest`
};

bool has_version_placeholder(const std::string& url_template);
// The texts between the placeholders: k placeholders give k+1 parts.
std::vector<std::string> split_version_template(const std::string& url_template);
std::string substitute_version(const std::string& url_template, const std::string& version);
// Whether name is the template with one and the same canonical version in every placeholder.
bool match_version_template(const std::string& url_template, const std::string& name, std::string& version);

// X.Y.Z whose text is exactly its three numbers in decimal (no leading zeros).
bool parse_canonical_version(const std::string& text, std::int32_t& major, std::int32_t& minor, std::int32_t& patch);
// X.Y.Z, or X.Y standing for every X.Y.z (patch 2147483647).
bool parse_version_or_line(const std::string& text, std::int32_t& major, std::int32_t& minor, std::int32_t& patch);
std::string line_label(std::int32_t major, std::int32_t minor, std::int32_t patch);
// Sorting predicate, newest first; a text that is no version counts as 0.0.0.
bool newer_version_first(const std::string& a, const std::string& b);

// Canonical versions with a file for the template below the folder, newest first, no repeats.
std::vector<std::string> scan_downloads_dir(const std::string& url_template, const std::filesystem::path& folder);
std::vector<std::vector<std::string>> scan_download_templates(const std::vector<std::string>& templates,
                                                              const std::filesystem::path& folder);
DownloadSelection select_download_set(const std::vector<std::string>& templates,
                                      const std::vector<std::vector<std::string>>& found,
                                      const std::string& latest_tag, const std::vector<std::string>& labels);
// The newest file of the version's line, not newer than its tag, per versioned template; others empty.
std::vector<std::string> resolve_version_downloads(const std::vector<std::string>& templates,
                                                   const std::vector<std::vector<std::string>>& found,
                                                   const std::string& label, const std::string& tag);

}  // namespace Quillmark
