// Taking entries out of the lists of a configuration, and version labels in or out of a project's
// version lists. Each returns true when the file was written; on false the file is left as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Quillmark {

// Removes the element at the index of a top-level list ("facts", "requires", "downloads", "socials").
bool remove_array_item(const std::string& config_path, const std::string& list_key, std::size_t index);

// Removes a topic of "build"/"topics" of a build manifest, which must exist.
bool remove_topic(const std::string& manifest_path, std::size_t index);

// Removes a policy and every footer link to its page.
bool remove_policy(const std::string& site_config_path, std::size_t index);

// Removes every entry of "projects" whose configuration is one of the candidates (absolute, lexically
// normal paths); false without writing when none matches.
bool unregister_project(const std::string& site_config_path, const std::vector<std::string>& candidate_paths);

// Makes the text present in, or absent from, a top-level list of texts ("versions_excluded",
// "versions_supported"); true without writing when an absent list need not change.
bool set_array_membership(const std::string& config_path, const std::string& list_key, const std::string& value,
                          bool present);

}  // namespace Quillmark
