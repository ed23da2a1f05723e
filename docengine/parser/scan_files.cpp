// What each file of a scan holds (its directives, its guard, its macros) and where its include lines lead.
#include "docengine/parser/include_scanner.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Quillmark::scan {

// Existing parts of the path have their symlinks resolved and the rest is tidied as text. When the
// file system reports an error, the path as given is tidied instead, so this does not throw for
// it.
fs::path normal(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path : resolved).lexically_normal();
}

// Compares whole path components without touching the disk: against /a, /a/b.h gives b.h and is
// inside, while /ab/c.h gives ../ab/c.h and is not. An empty result means that no relative path
// exists, as between an absolute and a relative path.
bool inside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// A file that cannot be opened reads as empty text, with no error raised.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Scanner::is_own(const fs::path& path) const {
    return own_files.count(path) != 0 ||
           std::any_of(own_dirs.begin(), own_dirs.end(), [&](const fs::path& dir) { return inside(path, dir); });
}

// The first directory that holds the name wins, so the order of dirs matters. A directory that
// cannot be read counts as a miss, and an empty path means none had it.
fs::path Scanner::found_in(const std::vector<std::string>& dirs, const std::string& name) {
    std::error_code ec;
    for (const std::string& dir : dirs)
        if (fs::is_regular_file(fs::path(dir) / name, ec)) return normal(fs::path(dir) / name);
    return {};
}

// Where an include line leads, as the compiler looks for it; each answer is asked of the file system once.
Scanner::Resolved Scanner::find(const fs::path& includer, const std::string& name, bool angled) {
    // An angled name is looked up the same way from anywhere, so all includers share one key. A
    // quoted one may be found beside its includer, so that folder is part of the key.
    const std::string key = (angled ? std::string("<") : includer.parent_path().string() + "\"") + name;
    if (auto known = answers.find(key); known != answers.end()) return known->second;
    return answers[key] = search(includer, name, angled);
}

// Tries the includer's own folder for quoted names, then the include directories, then the system
// ones. A file found through a system directory still counts as the library's when is_own says so.
Scanner::Resolved Scanner::search(const fs::path& includer, const std::string& name, bool angled) const {
    std::error_code ec;
    if (!angled && !includer.empty() && fs::is_regular_file(includer.parent_path() / name, ec))
        return {normal(includer.parent_path() / name), false, true, false};
    if (fs::path own = found_in(settings.include_dirs, name); !own.empty()) return {own, false, false, false};
    const fs::path system = found_in(settings.system_dirs, name);
    if (system.empty()) return {};
    return {system, !is_own(system), false, true};
}

std::pair<fs::path, bool> Scanner::resolve(const fs::path& includer, const std::string& name, bool angled) {
    const Resolved found = find(includer, name, angled);
    return {found.path, found.system};
}

// Reads a file on first request and keeps the result. Callers hold the reference while other files
// are added, so entries of the cache must not move.
const FileLines& Scanner::lines_of(const fs::path& file) {
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    FileLines lines;
    lines.directives = directives_of(read_text(file));
    const auto& d = lines.directives;
    for (const Directive& directive : d)
        if (directive.word == "pragma" && leading_identifier(directive.rest) == "once") lines.once = true;
    // Text after the last directive adds an entry with an empty word, so code behind the closing
    // #endif fails this test.
    if (d.size() >= 3 && d[0].word == "ifndef" && d[1].word == "define" &&
        leading_identifier(d[1].rest) == leading_identifier(d[0].rest) && d.back().word == "endif") {
        int depth = 0;
        std::size_t closing = d.size();
        // Finds the #endif that matches the opening #ifndef. With ifndef, define, endif, if, endif
        // it is entry 2 of 5, so the file is not guarded as a whole.
        for (std::size_t j = 0; j < d.size() && closing == d.size(); ++j) {
            if (d[j].word == "if" || d[j].word == "ifdef" || d[j].word == "ifndef")
                ++depth;
            else if (d[j].word == "endif" && --depth == 0)
                closing = j;
        }
        lines.guarded = closing + 1 == d.size();
        lines.once = lines.once || lines.guarded;
    }
    // This sets once but not guarded, so the first #ifndef of such a file is still evaluated as an
    // ordinary condition.
    if (!lines.once) lines.once = guard_defined_late(file, d);
    bool plain = true;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const bool guard_line = lines.guarded && (i == 0 || i == 1 || i + 1 == d.size());
        const bool macro = d[i].word == "define" || d[i].word == "undef";
        if (d[i].code_before || (macro && !guard_line)) lines.content = true;
        if (macro && !guard_line) lines.defined.insert(leading_identifier(d[i].rest));
        if (d[i].word == "define") {
            const std::string name = leading_identifier(d[i].rest);
            std::string text = d[i].rest.substr(name.size());
            // A function-like macro's parameters are no macros.
            std::vector<std::string> parameters;
            if (!text.empty() && text[0] == '(') {
                // For "F(a, b) a + c" the text is "(a, b) a + c" and close is 6, which leaves c as
                // the one name read. Without a ')', npos + 1 wraps to 0 and the whole text is
                // taken as the body.
                const std::size_t close = std::min(text.size(), text.find(')') + 1);
                parameters = names_in(text.substr(0, close));
                text = text.substr(close);
            }
            // Several definitions of one macro, as in different branches, add their names to the
            // same list.
            std::vector<std::string>& body = lines.bodies[name];
            for (std::string& used : names_in(text))
                if (used != name && std::find(parameters.begin(), parameters.end(), used) == parameters.end())
                    body.push_back(std::move(used));
        }
        if (d[i].code_before ||
            (!macro && !guard_line && !(d[i].word == "pragma" && leading_identifier(d[i].rest) == "once")))
            plain = false;
    }
    lines.settings_only = plain && !lines.defined.empty();
    for (const auto& [name, used] : lines.bodies) {
        if (!is_own(file)) break;  // what a system header's macros read is not the library's
        std::vector<std::string>& all = bodies[name];
        all.insert(all.end(), used.begin(), used.end());
        // A new version makes closure_of drop the closures it worked out from the earlier macro
        // texts.
        ++bodies_version;
    }
    return cache.emplace(file, std::move(lines)).first->second;
}

// An include guard whose macro is defined a few lines in (`#ifndef X`, system includes and other
// macros, `#define X`, ..., `#endif` closing the file): the file is read once all the same, since
// nothing before the definition can bring the file in again.
bool Scanner::guard_defined_late(const fs::path& file, const std::vector<Directive>& d) {
    if (d.size() < 3 || d[0].word != "ifndef" || d.back().word != "endif") return false;
    const std::string guard = leading_identifier(d[0].rest);
    if (guard.empty()) return false;
    int depth = 0;
    // The last #endif is left out of the loop, so reaching depth 0 here means that the guard ends
    // too early.
    for (std::size_t j = 0; j + 1 < d.size(); ++j) {
        if (d[j].word == "if" || d[j].word == "ifdef" || d[j].word == "ifndef")
            ++depth;
        else if (d[j].word == "endif" && --depth == 0)
            return false;  // the guard closes before the end
    }
    for (std::size_t j = 1; j < d.size(); ++j) {
        if (d[j].code_before) return false;
        const std::string name = leading_identifier(d[j].rest);
        if (d[j].word == "define" && name == guard) return true;
        if (d[j].word == "define" || d[j].word == "undef") continue;
        // A nested condition before the guard's definition also ends the search here.
        if (d[j].word != "include") return false;
        const auto [header, angled] = include_operand(d[j].rest);
        if (header.empty()) return false;
        const auto [path, system] = resolve(file, header, angled);
        // A library header might include this file again before the guard is defined, and an
        // unresolved one cannot be judged, so neither is accepted.
        if (path.empty() || !system) return false;
    }
    return false;
}

}  // namespace Quillmark::scan
