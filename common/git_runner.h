// Everything asked of git: argument lists, the replaceable runner, release tags and version labels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Quillmark {

// Each part lies between 0 and 999999999 when parse_version_triple filled it.
struct VersionTriple {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t patch = 0;
};

// `tag` keeps the name as git printed it, to be handed back to git; `release_date` is text for
// display, empty when the line had no date.
struct GitTag {
    std::string tag;
    VersionTriple version;
    std::string release_date;
};

using CommandRunner = std::function<int(const std::vector<std::string>&, std::vector<std::string>&)>;

// Starts with run_command_line as its runner; assigning another callable replaces it. A runner
// must return -1 only when the program could not be started.
struct GitRunner {
    CommandRunner runner;
    GitRunner();

    // Runs through the runner; an empty runner counts as a program that cannot be started.
    int run(const std::vector<std::string>& args, std::vector<std::string>& lines) const;
    // On success `tags` is replaced, not added to; on failure `tags` and `skipped` stay as they
    // were.
    bool list_tags(const std::string& repository, std::vector<GitTag>& tags, int* skipped = nullptr,
                   std::string* error = nullptr) const;
};

std::vector<std::string> tag_listing_args(const std::string& repository);
std::vector<std::string> rev_parse_args(const std::string& repository, const std::string& tag);
std::vector<std::string> worktree_add_args(const std::string& repository, const std::string& folder, const std::string& tag);
std::vector<std::string> worktree_prune_args(const std::string& repository);
std::vector<std::string> worktree_list_args(const std::string& repository);
std::vector<std::string> worktree_remove_args(const std::string& repository, const std::string& folder);

std::vector<GitTag> parse_tag_lines(const std::vector<std::string>& lines, int* skipped = nullptr);
// Text that is not a year-month-day date comes back unchanged.
std::string format_release_date(const std::string& date);
bool parse_version_triple(const std::string& text, VersionTriple& out);
bool is_version_label(const std::string& label);

}  // namespace Quillmark
