// Local images of a Markdown file copied beside its published copy, with the references rewritten.
#pragma once

#include "common/logger.h"

#include <filesystem>
#include <map>
#include <string>

namespace Quillmark {

// The resource files one build has copied, and whether the copy succeeded: a file that many references
// (in one text or in several) name is copied and reported once.
struct CopiedResources {
    std::map<std::filesystem::path, bool> files;
};

// Copies every local image the text refers to into the output folder and points the reference at the copy.
// Only files inside `root` are copied; a reference that leads out stays as written and is logged. Without
// `copied`, each file is copied once for this text.
std::string copy_markdown_resources(Logger& logger, const std::string& markdown, const std::string& source_path,
                                    const std::string& output_dir, const std::filesystem::path& root,
                                    CopiedResources* copied = nullptr);

struct ResolvedResource {
    std::filesystem::path file;     // empty: no local file
    std::filesystem::path refused;  // a file that the target named but that lies outside the root
};

// The local file a target names: relative to the folder, "/"-rooted against it, or beside it by file name.
ResolvedResource resolve_resource_path(const std::filesystem::path& folder, const std::string& target,
                                       const std::filesystem::path& root);

// The target cut before its first "#" or "?".
std::string strip_link_suffix(const std::string& target);

}  // namespace Quillmark
