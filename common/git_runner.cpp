/*
 * Builds git argument lists, hands them to a replaceable runner and turns the tag listing into
 * version records. list_tags is the path through all of it: tag_listing_args gives the command,
 * run returns a status and the output lines, and parse_tag_lines keeps the tags that
 * parse_version_triple accepts and formats their dates. The rev-parse and worktree builders only
 * return their lists and start nothing.
 */
#include "common/git_runner.h"

#include "common/process_runner.h"

namespace Quillmark {

GitRunner::GitRunner() : runner(run_command_line) {}

int GitRunner::run(const std::vector<std::string>& args, std::vector<std::string>& lines) const {
    return runner ? runner(args, lines) : -1;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool GitRunner::list_tags(const std::string& repository, std::vector<GitTag>& tags, int* skipped,
                          std::string* error) const {
    std::vector<std::string> lines;
    int status = run(tag_listing_args(repository), lines);
    // The status -1 stands for a program that never started, an empty runner included; any other
    // non-zero status is git's own failure, told in its output lines when it printed some.
    if (status == -1) {
        if (error) *error = "git could not be run (is it installed?)";
        return false;
    }
    if (status != 0) {
        std::string text = join_output_lines(lines);
        if (text.empty()) text = "git exited with status " + std::to_string(status);
        if (error) *error = text;
        return false;
    }
    tags = parse_tag_lines(lines, skipped);
    return true;
}

std::vector<std::string> tag_listing_args(const std::string& repository) {
    // %09 is a tab, which git forbids in ref names, so the first tab of a line always ends the
    // name.
    return {"git", "-C", repository, "for-each-ref", "refs/tags", "--format=%(refname:short)%09%(creatordate:short)"};
}

std::vector<std::string> rev_parse_args(const std::string& repository, const std::string& tag) {
    // ^{commit} peels an annotated tag to its commit; the bare name would give the id of the tag
    // object.
    return {"git", "-C", repository, "rev-parse", tag + "^{commit}"};
}

std::vector<std::string> worktree_add_args(const std::string& repository, const std::string& folder, const std::string& tag) {
    return {"git", "-C", repository, "worktree", "add", "--detach", folder, tag};
}

std::vector<std::string> worktree_prune_args(const std::string& repository) {
    return {"git", "-C", repository, "worktree", "prune"};
}

std::vector<std::string> worktree_list_args(const std::string& repository) {
    return {"git", "-C", repository, "worktree", "list", "--porcelain"};
}

std::vector<std::string> worktree_remove_args(const std::string& repository, const std::string& folder) {
    // Without --force git refuses to remove a worktree that holds modified or untracked files.
    return {"git", "-C", repository, "worktree", "remove", "--force", folder};
}

std::vector<GitTag> parse_tag_lines(const std::vector<std::string>& lines, int* skipped) {
    std::vector<GitTag> tags;
    int count = 0;
    for (const auto& line : lines) {
        if (line.empty()) continue;
        auto tab = line.find('\t');
        std::string name = tab == std::string::npos ? line : line.substr(0, tab);
        std::string date = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        GitTag tag;
        // Only a bare triple counts: "1.2.0" is kept, while "v1.2.0" goes to the skipped count.
        if (parse_version_triple(name, tag.version)) {
            tag.tag = name;
            tag.release_date = format_release_date(date);
            tags.push_back(std::move(tag));
        } else {
            ++count;
        }
    }
    if (skipped) *skipped = count;
    return tags;
}

std::string format_release_date(const std::string& date) {
    static const char* const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // The length is tested first, so the fixed positions read below exist; text after the tenth
    // character is ignored.
    if (date.size() < 10 || date[4] != '-' || date[7] != '-') return date;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!is_digit(date[i])) return date;
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) v = v * 10 + (date[i] - '0');
        return v;
    };
    int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    // The month check also guards the index into MONTHS. "2024-03-05" passes and gives "March 5,
    // 2024", the numbers losing their leading zeros.
    if (month < 1 || month > 12 || day < 1 || day > 31) return date;
    return std::string(MONTHS[month - 1]) + " " + std::to_string(day) + ", " + std::to_string(year);
}

bool parse_version_triple(const std::string& text, VersionTriple& out) {
    std::int32_t parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.') return false;
            ++pos;
        }
        std::size_t start = pos;
        std::int32_t value = 0;
        while (pos < text.size() && is_digit(text[pos])) {
            // At most nine digits a part: 999999999 still fits 32 bits, and a tenth digit is
            // refused before it could overflow the value.
            if (pos - start >= 9) return false;
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos == start) return false;
        parts[part] = value;
    }
    if (pos != text.size()) return false;
    out = {parts[0], parts[1], parts[2]};
    return true;
}

bool is_version_label(const std::string& label) {
    VersionTriple unused;
    // Adding ".0" lets the triple parser check a two-part label: "1.4" becomes "1.4.0" and passes,
    // "1.4.2" becomes four parts and fails.
    return parse_version_triple(label + ".0", unused);
}

}  // namespace Quillmark
