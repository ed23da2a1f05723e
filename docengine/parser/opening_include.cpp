/*
 * Finds the include lines that a header's text begins with and turns one of them into a file path.
 * opening_includes blanks the comments, joins continued lines and reads on until the first line
 * that it does not let pass; resolve_opening_include then takes one of the results together with
 * the path of the header it came from. Conditions are not evaluated, so the includes of both
 * branches of an #if are listed.
 */
#include "docengine/parser/opening_include.h"

#include "docengine/parser/preprocessor_lines.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The text with comments blanked out (newlines kept, so lines keep their numbers) and string and character
// literals left alone.
std::string without_comments(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '"' || c == '\'') {
            for (++i; i < out.size() && out[i] != c && out[i] != '\n'; ++i)
                if (out[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i) {
                // A `//` comment whose line ends in a backslash runs on over the next line. The
                // backslash is blanked too, so the two lines stay separate when opening_includes
                // joins continued ones.
                if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == '\n') {
                    out[i] = ' ';
                    ++i;
                    continue;
                }
                out[i] = ' ';
            }
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            // The outer loop's ++i must land on the first character after the comment, which may
            // open another.
            --i;
        }
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

}  // namespace

OpeningIncludes opening_includes(const std::string& text) {
    OpeningIncludes opening;
    const std::string plain = without_comments(text);
    std::string pending_guard;  // the `#ifndef` name that the next `#define` may set
    std::string& guard = opening.guard;
    unsigned line_number = 0;
    for (std::size_t at = 0; at < plain.size();) {
        // One logical line: lines that end in "\" go on.
        const unsigned line = ++line_number;
        std::string logical;
        for (;;) {
            const std::size_t end = plain.find('\n', at);
            std::string piece = plain.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? plain.size() : end + 1;
            if (!piece.empty() && piece.back() == '\r') piece.pop_back();
            if (!piece.empty() && piece.back() == '\\' && at < plain.size()) {
                piece.pop_back();
                logical += piece;
                ++line_number;
                continue;
            }
            logical += piece;
            break;
        }
        const std::string content = trimmed(logical);
        if (content.empty()) continue;
        if (content[0] != '#') break;
        const std::string directive = trimmed(content.substr(1));
        const std::string word = leading_identifier(directive);
        const std::string rest = trimmed(directive.substr(word.size()));
        if (word == "include") {
            const auto [name, angled] = include_operand(rest);
            // A computed include could bring in anything, so nothing after it belongs to the
            // opening.
            if (name.empty()) break;
            opening.includes.push_back({name, !angled, line});
            // The guard's #define must come before any include or other conditional line; after
            // one of those it finds no pending name and ends the scan.
            pending_guard.clear();
            continue;
        }
        if (word == "pragma" && rest == "once") continue;
        if (word == "if" || word == "ifdef" || word == "elif" || word == "else" || word == "endif") {
            pending_guard.clear();
            continue;
        }
        if (word == "ifndef") {
            // Once a guard is found, a later #ifndef leaves nothing pending, so a #define under it
            // ends the scan.
            pending_guard = guard.empty() ? leading_identifier(rest) : std::string();
            continue;
        }
        // Only a bare definition passes: `#define A_H 1` leaves `A_H 1` to compare with `A_H`, and
        // the scan ends there.
        if (word == "define" && !pending_guard.empty() && trimmed(rest) == pending_guard) {
            guard = pending_guard;
            pending_guard.clear();
            continue;
        }
        break;
    }
    return opening;
}

std::string resolve_opening_include(const std::string& file, const OpeningInclude& include,
                                    const std::vector<std::string>& folders) {
    std::vector<fs::path> candidates;
    if (include.quoted) candidates.push_back(fs::path(file).parent_path() / include.name);
    for (const std::string& folder : folders) candidates.push_back(fs::path(folder) / include.name);
    for (const fs::path& candidate : candidates) {
        // A file system error counts as "not there" and the next candidate is tried, instead of an
        // exception. An absolute include name replaces the folder it is joined to.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
    return {};
}

}  // namespace Quillmark
