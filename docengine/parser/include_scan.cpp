#include "docengine/parser/include_scan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text with comments blanked out (line breaks kept) and line continuations joined.
std::string without_comments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < n && text[i + 1] == '\n') {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
            if (i < n) out += '\n';
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? n : close + 2;
            out.append(static_cast<std::size_t>(std::count(text.begin() + i, text.begin() + end, '\n')), '\n');
            out += ' ';
            i = end - 1;
        } else if (c == '"' || (c == '\'' && (out.empty() || !is_identifier_char(out.back())))) {
            // A literal may hold "/*" or "//"; it ends at its closing quote or at the end of the line.
            out += c;
            for (++i; i < n && text[i] != c && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < n) out += text[i++];
                out += text[i];
            }
            if (i < n) out += text[i];
        } else {
            out += c;
        }
    }
    return out;
}

struct Directive {
    std::string word;  // include, if, ifdef, ifndef, elif, else, endif, define, undef, ...
    std::string rest;  // what follows the word
};

std::vector<Directive> directives_of(const std::string& text) {
    std::vector<Directive> out;
    std::istringstream in(without_comments(text));
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos) continue;
        std::size_t end = i;
        while (end < line.size() && is_identifier_char(line[end])) ++end;
        Directive d{line.substr(i, end - i), line.substr(end)};
        const std::size_t first = d.rest.find_first_not_of(" \t");
        d.rest = first == std::string::npos ? std::string() : d.rest.substr(first);
        while (!d.rest.empty() && (d.rest.back() == ' ' || d.rest.back() == '\t' || d.rest.back() == '\r')) d.rest.pop_back();
        out.push_back(std::move(d));
    }
    return out;
}

std::string leading_identifier(const std::string& text) {
    std::size_t end = 0;
    while (end < text.size() && is_identifier_char(text[end])) ++end;
    return text.substr(0, end);
}

// The name and kind of an include line's operand; empty for a computed include.
std::pair<std::string, bool> include_operand(const std::string& rest) {
    if (rest.size() < 3 || (rest[0] != '<' && rest[0] != '"')) return {};
    const std::size_t end = rest.find(rest[0] == '<' ? '>' : '"', 1);
    if (end == std::string::npos || end == 1) return {};
    return {rest.substr(1, end - 1), rest[0] == '<'};
}

// Macros that standard and platform headers test: what a library defines before including one may
// change what that header declares.
bool is_configuration_macro(const std::string& name) {
    static const std::set<std::string> named = {"NDEBUG", "NOMINMAX", "WIN32_LEAN_AND_MEAN", "VC_EXTRALEAN", "STRICT",
                                                "UNICODE"};
    return (!name.empty() && name[0] == '_') || named.count(name) != 0;
}

fs::path normal(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path : resolved).lexically_normal();
}

bool inside(const fs::path& file, const fs::path& folder) {
    const fs::path relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A value of a conditional expression, or none when it depends on what cannot be known without a parse.
using Known = std::optional<long long>;

// What the unit being followed knows of one macro at one point.
struct MacroFacts {
    // Defined with this text, or known to be undefined (nullopt); a name that is in neither map nor `unknown`
    // follows the default: the defines, then a name of the library's own that nothing defines is undefined.
    std::map<std::string, std::optional<std::string>> known;
    std::set<std::string> unknown;
};

class ConditionEvaluator {
public:
    using Lookup = std::function<std::optional<std::optional<std::string>>(const std::string&)>;
    using Exists = std::function<bool(const std::string&, bool)>;

    // `lookup` gives a macro's text (defined), nullopt inside (undefined), or nullopt (unknown).
    ConditionEvaluator(Lookup lookup, Exists exists, int depth = 0)
        : lookup(std::move(lookup)), exists(std::move(exists)), depth(depth) {}

    Known evaluate(const std::string& expression) {
        text = expression;
        at = 0;
        Known value = conditional();
        skip_blanks();
        return at == text.size() ? value : std::nullopt;
    }

    Known is_defined(const std::string& name) const {
        if (name == "__cplusplus" || name == "__has_include") return 1;
        const auto facts = lookup(name);
        if (!facts) return std::nullopt;
        return facts->has_value() ? 1 : 0;
    }

private:
    void skip_blanks() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    bool take(const char* op) {
        skip_blanks();
        const std::size_t n = std::char_traits<char>::length(op);
        if (text.compare(at, n, op) != 0) return false;
        at += n;
        return true;
    }
    template <class F>
    static Known both(Known a, Known b, F f) {
        if (!a || !b) return std::nullopt;
        return f(*a, *b);
    }

    Known conditional() {
        Known condition = logical_or();
        if (!take("?")) return condition;
        Known yes = conditional();
        if (!take(":")) return std::nullopt;
        Known no = conditional();
        if (!condition) return yes && no && *yes == *no ? yes : std::nullopt;
        return *condition ? yes : no;
    }
    Known logical_or() {
        Known left = logical_and();
        while (take("||")) {
            Known right = logical_and();
            if ((left && *left) || (right && *right)) left = 1;
            else if (left && right) left = 0;
            else left = std::nullopt;
        }
        return left;
    }
    Known logical_and() {
        Known left = comparison();
        while (take("&&")) {
            Known right = comparison();
            if ((left && !*left) || (right && !*right)) left = 0;
            else if (left && right) left = 1;
            else left = std::nullopt;
        }
        return left;
    }
    Known comparison() {
        Known left = additive();
        while (true) {
            if (take("==")) left = both(left, additive(), [](long long a, long long b) { return a == b; });
            else if (take("!=")) left = both(left, additive(), [](long long a, long long b) { return a != b; });
            else if (take(">=")) left = both(left, additive(), [](long long a, long long b) { return a >= b; });
            else if (take("<=")) left = both(left, additive(), [](long long a, long long b) { return a <= b; });
            else if (take(">")) left = both(left, additive(), [](long long a, long long b) { return a > b; });
            else if (take("<")) left = both(left, additive(), [](long long a, long long b) { return a < b; });
            else return left;
        }
    }
    Known additive() {
        Known left = unary();
        while (true) {
            skip_blanks();
            if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return left;
            const char op = text[at++];
            left = both(left, unary(), [op](long long a, long long b) { return op == '+' ? a + b : a - b; });
        }
    }
    Known unary() {
        if (take("!")) {
            Known value = unary();
            return value ? Known(!*value) : std::nullopt;
        }
        if (take("(")) {
            Known value = conditional();
            return take(")") ? value : std::nullopt;
        }
        skip_blanks();
        if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            std::size_t end = at;
            while (end < text.size() && is_identifier_char(text[end])) ++end;
            const std::string literal = text.substr(at, end - at);
            at = end;
            try {
                std::size_t used = 0;
                const long long value = std::stoll(literal, &used, 0);
                if (literal.substr(used).find_first_not_of("uUlL") != std::string::npos) return std::nullopt;
                return value;
            } catch (...) {
                return std::nullopt;
            }
        }
        const std::string name = leading_identifier(text.substr(at));
        if (name.empty()) return std::nullopt;
        at += name.size();
        if (name == "defined") {
            const bool parenthesised = take("(");
            skip_blanks();
            const std::string operand = leading_identifier(text.substr(at));
            at += operand.size();
            if (operand.empty() || (parenthesised && !take(")"))) return std::nullopt;
            return is_defined(operand);
        }
        if (name == "__has_include") {
            if (!take("(")) return std::nullopt;
            skip_blanks();
            const std::size_t close = text.find(')', at);
            if (close == std::string::npos) return std::nullopt;
            std::string operand = text.substr(at, close - at);
            while (!operand.empty() && operand.back() == ' ') operand.pop_back();
            at = close + 1;
            const auto [header, angled] = include_operand(operand);
            if (header.empty()) return std::nullopt;
            return exists(header, angled) ? 1 : 0;
        }
        if (name == "__cplusplus") return 201703;
        if (name == "true") return 1;
        if (name == "false") return 0;
        skip_blanks();
        if (at < text.size() && text[at] == '(') return std::nullopt;  // a function-like macro
        const auto facts = lookup(name);
        if (!facts) return std::nullopt;
        if (!facts->has_value()) return 0;  // an identifier that nothing defines is 0
        if ((*facts)->empty()) return std::nullopt;  // defined as nothing: an error in #if
        if (depth > 8) return std::nullopt;
        ConditionEvaluator inner(lookup, exists, depth + 1);
        return inner.evaluate(**facts);
    }

    Lookup lookup;
    Exists exists;
    int depth;
    std::string text;
    std::size_t at = 0;
};

// One level of #if ... #endif: whether the lines of its current branch hold for certain, whether a branch
// known to hold was met (the rest are skipped), and whether a branch of unknown condition was met.
struct Branch {
    bool enclosing_certain = false;
    bool certain = false;
    bool decided = false;
    bool doubtful = false;
};

struct FileLines {
    std::vector<Directive> directives;
    bool once = false;     // #pragma once, or an include guard around the whole file
    bool guarded = false;  // the first line opens an include guard: it holds the first time
};

class Scanner {
public:
    Scanner(const std::vector<std::string>& files, const IncludeScanSettings& settings) : settings(settings) {
        for (const std::string& dir : settings.include_dirs) own_dirs.push_back(normal(dir));
        for (const std::string& file : files) own_files.insert(normal(file));
        for (const std::string& define : settings.defines) {
            const std::size_t equals = define.find('=');
            if (equals == std::string::npos) defines[define] = "1";
            else defines[define.substr(0, equals)] = define.substr(equals + 1);
        }
        for (const std::string& file : files) {
            const std::set<std::string>& found = closure_macros(normal(file));
            library_macros.insert(found.begin(), found.end());
        }
        owned_prefixes = dominant_prefixes();
    }

    std::vector<CertainInclude> follow_unit(const fs::path& file) {
        Unit unit;
        unit.entered.insert(file);
        follow(file, unit, false, false);
        return std::move(unit.found);
    }

private:
    struct Unit {
        MacroFacts facts;
        std::set<fs::path> entered;  // headers already read once in this unit
        std::set<std::string> listed;
        std::vector<CertainInclude> found;
    };

    bool is_own(const fs::path& path) const {
        return own_files.count(path) != 0 ||
               std::any_of(own_dirs.begin(), own_dirs.end(), [&](const fs::path& dir) { return inside(path, dir); });
    }

    static fs::path found_in(const std::vector<std::string>& dirs, const std::string& name) {
        std::error_code ec;
        for (const std::string& dir : dirs)
            if (fs::is_regular_file(fs::path(dir) / name, ec)) return normal(fs::path(dir) / name);
        return {};
    }

    struct Resolved {
        fs::path path;
        bool system = false;    // a header of the system, not of the library
        bool relative = false;  // found beside the file that includes it
        bool through_system_dir = false;
    };

    // Where an include line leads, as the compiler looks for it.
    Resolved find(const fs::path& includer, const std::string& name, bool angled) const {
        std::error_code ec;
        if (!angled && !includer.empty() && fs::is_regular_file(includer.parent_path() / name, ec))
            return {normal(includer.parent_path() / name), false, true, false};
        if (fs::path found = found_in(settings.include_dirs, name); !found.empty()) return {found, false, false, false};
        fs::path found = found_in(settings.system_dirs, name);
        if (found.empty()) return {};
        return {found, !is_own(found), false, true};
    }
    std::pair<fs::path, bool> resolve(const fs::path& includer, const std::string& name, bool angled) const {
        const Resolved found = find(includer, name, angled);
        return {found.path, found.system};
    }

    const FileLines& lines_of(const fs::path& file) {
        auto found = cache.find(file);
        if (found != cache.end()) return found->second;
        FileLines lines;
        lines.directives = directives_of(read_text(file));
        const auto& d = lines.directives;
        for (const Directive& directive : d)
            if (directive.word == "pragma" && leading_identifier(directive.rest) == "once") lines.once = true;
        if (d.size() >= 3 && d[0].word == "ifndef" && d[1].word == "define" &&
            leading_identifier(d[1].rest) == leading_identifier(d[0].rest) && d.back().word == "endif") {
            int depth = 0;
            std::size_t closing = d.size();
            for (std::size_t j = 0; j < d.size() && closing == d.size(); ++j) {
                if (d[j].word == "if" || d[j].word == "ifdef" || d[j].word == "ifndef") ++depth;
                else if (d[j].word == "endif" && --depth == 0) closing = j;
            }
            lines.guarded = closing + 1 == d.size();
            lines.once = lines.once || lines.guarded;
        }
        return cache.emplace(file, std::move(lines)).first->second;
    }

    // Every macro that a library file or the library files it may include define or undefine.
    const std::set<std::string>& closure_macros(const fs::path& file) {
        if (auto found = macros.find(file); found != macros.end()) return found->second;
        macros[file];  // a cycle ends here
        std::set<std::string> out;
        for (const Directive& d : lines_of(file).directives) {
            if (d.word == "define" || d.word == "undef") {
                const std::string name = leading_identifier(d.rest);
                if (!name.empty()) out.insert(name);
            } else if (d.word == "include" || d.word == "include_next" || d.word == "import") {
                const auto [name, angled] = include_operand(d.rest);
                if (name.empty()) continue;
                const auto [path, system] = resolve(file, name, angled);
                if (!path.empty() && !system) {
                    const std::set<std::string>& inner = closure_macros(path);
                    out.insert(inner.begin(), inner.end());
                }
            }
        }
        return macros[file] = std::move(out);
    }

    // The prefixes ("SPDLOG_") that name most of the library's own macros; one of them on a macro that no
    // line defines marks that macro as undefined rather than unknown.
    std::set<std::string> dominant_prefixes() const {
        std::map<std::string, std::size_t> counts;
        for (const std::string& name : library_macros) {
            const std::size_t underscore = name.find('_', 1);
            if (underscore != std::string::npos && name[0] != '_') ++counts[name.substr(0, underscore + 1)];
        }
        std::set<std::string> out;
        for (const auto& [prefix, count] : counts)
            if (count >= 3 && count * 5 >= library_macros.size()) out.insert(prefix);
        return out;
    }

    // Defined with its text, undefined (nullopt inside), or unknown (nullopt).
    std::optional<std::optional<std::string>> lookup(const MacroFacts& facts, const std::string& name) const {
        if (auto known = facts.known.find(name); known != facts.known.end()) return known->second;
        if (facts.unknown.count(name) != 0) return std::nullopt;
        if (auto define = defines.find(name); define != defines.end()) return std::optional<std::string>(define->second);
        // A macro named like the library's own is the library's: a system header does not define it.
        const std::size_t underscore = name.find('_', 1);
        if (underscore != std::string::npos && owned_prefixes.count(name.substr(0, underscore + 1)) != 0)
            return std::optional<std::string>();
        return std::nullopt;
    }

    void forget(Unit& unit, const std::string& name) {
        unit.facts.known.erase(name);
        unit.facts.unknown.insert(name);
    }

    // `in_system`: the compiler takes the file for a system header (found through a system folder, or beside
    // one), which drops its comments; a shared line must bring it in the same way.
    void follow(const fs::path& file, Unit& unit, bool configured, bool in_system) {
        ConditionEvaluator evaluator(
            [this, &unit](const std::string& name) { return lookup(unit.facts, name); },
            [this, &file](const std::string& name, bool angled) { return !resolve(file, name, angled).first.empty(); });
        const FileLines& lines = lines_of(file);
        std::vector<Branch> stack;
        auto active = [&] { return stack.empty() || stack.back().certain; };
        auto possible = [&] {
            return std::all_of(stack.begin(), stack.end(), [](const Branch& b) { return b.certain || b.doubtful; });
        };
        auto open = [&](Known condition) {
            Branch branch;
            branch.enclosing_certain = active();
            branch.certain = branch.enclosing_certain && condition && *condition;
            branch.decided = condition && *condition;
            branch.doubtful = !condition;
            stack.push_back(branch);
        };
        for (std::size_t i = 0; i < lines.directives.size(); ++i) {
            const Directive& d = lines.directives[i];
            const std::string name = leading_identifier(d.rest);
            if (i == 0 && lines.guarded) {
                open(1);  // the unit enters the file once: its guard holds
            } else if (d.word == "ifdef" || d.word == "ifndef") {
                const Known defined = evaluator.is_defined(name);
                open(defined ? Known(d.word == "ifdef" ? *defined : !*defined) : std::nullopt);
            } else if (d.word == "if") {
                open(evaluator.evaluate(d.rest));
            } else if (d.word == "elif" && !stack.empty()) {
                Branch& branch = stack.back();
                const Known condition = branch.decided ? Known(0) : evaluator.evaluate(d.rest);
                branch.certain = branch.enclosing_certain && !branch.decided && !branch.doubtful && condition && *condition;
                branch.doubtful = (branch.doubtful || !condition) && !branch.decided;
                branch.decided = branch.decided || (condition && *condition);
            } else if (d.word == "else" && !stack.empty()) {
                Branch& branch = stack.back();
                branch.certain = branch.enclosing_certain && !branch.decided && !branch.doubtful;
                branch.doubtful = branch.doubtful && !branch.decided;
                branch.decided = true;
            } else if (d.word == "endif" && !stack.empty()) {
                stack.pop_back();
            } else if (d.word == "define" || d.word == "undef") {
                if (name.empty()) continue;
                if (is_configuration_macro(name)) configured = true;
                if (active()) {
                    std::string text = d.word == "define" ? d.rest.substr(name.size()) : std::string();
                    if (d.word == "define" && !text.empty() && text[0] == '(') {
                        forget(unit, name);  // function-like: its uses are not evaluated
                        continue;
                    }
                    const std::size_t start = text.find_first_not_of(" \t");
                    text = start == std::string::npos ? std::string() : text.substr(start);
                    unit.facts.unknown.erase(name);
                    unit.facts.known[name] = d.word == "define" ? std::optional<std::string>(text) : std::nullopt;
                } else if (possible()) {
                    forget(unit, name);
                }
            } else if (d.word == "include" || d.word == "import") {
                if (!possible()) continue;
                const auto [header, angled] = include_operand(d.rest);
                if (header.empty()) continue;
                const Resolved found = find(file, header, angled);
                if (found.path.empty()) continue;
                if (!active()) {
                    // What it may define is no longer known.
                    if (!found.system)
                        for (const std::string& macro : closure_macros(found.path)) forget(unit, macro);
                    continue;
                }
                const bool system_file = found.relative ? in_system : found.through_system_dir;
                // The line that brings it in the same way from anywhere: as written when a search finds it,
                // by its whole path when it sits beside a file of the library's own; a header beside a
                // system one has none.
                std::string line;
                if (!found.relative) line = angled ? "<" + header + ">" : "\"" + header + "\"";
                else if (!in_system) line = "\"" + found.path.string() + "\"";
                if (found.system) {
                    if (!configured && unit.listed.insert(found.path.string()).second)
                        unit.found.push_back({line, found.path.string(), true});
                    continue;
                }
                const bool once = lines_of(found.path).once;
                if (once && !unit.entered.insert(found.path).second) continue;
                // A file that may be read more than once (an .inl without a guard) is brought in by its includer.
                if (!once) line.clear();
                if (!configured && unit.listed.insert(found.path.string()).second)
                    unit.found.push_back({line, found.path.string(), false});
                follow(found.path, unit, configured, system_file);
            }
        }
    }

    const IncludeScanSettings& settings;
    std::vector<fs::path> own_dirs;
    std::set<fs::path> own_files;
    std::map<std::string, std::string> defines;
    std::set<std::string> library_macros;
    std::set<std::string> owned_prefixes;
    std::map<fs::path, FileLines> cache;
    std::map<fs::path, std::set<std::string>> macros;
};

}  // namespace

std::vector<std::vector<CertainInclude>> certain_includes(const std::vector<std::string>& files,
                                                          const IncludeScanSettings& settings) {
    Scanner scanner(files, settings);
    std::vector<std::vector<CertainInclude>> out;
    for (const std::string& file : files) out.push_back(scanner.follow_unit(normal(file)));
    return out;
}

std::vector<SharedIncludes> shared_includes(const std::vector<std::string>& files,
                                            const std::vector<std::vector<CertainInclude>>& per_file, std::size_t most) {
    // A file cannot load a set that holds the file itself: its declarations would be the preamble's.
    std::map<std::string, std::string> path_of_line;
    std::vector<std::set<std::string>> held(per_file.size());
    for (std::size_t i = 0; i < per_file.size(); ++i)
        for (const CertainInclude& include : per_file[i]) {
            if (include.line.empty()) continue;
            held[i].insert(include.line);
            path_of_line.emplace(include.line, include.path);
        }
    std::vector<std::string> own_paths;
    for (const std::string& file : files) own_paths.push_back(normal(file).string());

    // Greedily: the set that saves the most, where a file saves the lines of the largest set it holds; a set
    // costs about one parse of its lines, so it must save at least twice that.
    std::vector<std::size_t> saved(per_file.size(), 0);
    std::vector<SharedIncludes> sets;
    while (sets.size() < most) {
        // Candidates: the first lines of each file's own list, as its unit meets them; a file whose list
        // holds them all holds the candidate.
        SharedIncludes best;
        std::size_t best_gain = 0;
        for (std::size_t i = 0; i < per_file.size(); ++i) {
            std::vector<std::size_t> holders(per_file.size());
            for (std::size_t j = 0; j < holders.size(); ++j) holders[j] = j;
            std::vector<std::string> lines;
            for (const CertainInclude& include : per_file[i]) {
                if (include.line.empty()) continue;
                const std::string& path = path_of_line[include.line];
                holders.erase(std::remove_if(holders.begin(), holders.end(),
                                             [&](std::size_t j) {
                                                 return held[j].count(include.line) == 0 || own_paths[j] == path;
                                             }),
                              holders.end());
                if (holders.size() < 2) break;
                lines.push_back(include.line);
                std::size_t gain = 0;
                for (std::size_t j : holders) gain += lines.size() > saved[j] ? lines.size() - saved[j] : 0;
                if (gain >= 2 * lines.size() && gain > best_gain) {
                    best_gain = gain;
                    best.lines = lines;
                    best.holders = holders;
                }
            }
        }
        if (best.holders.empty()) break;
        for (std::size_t j : best.holders) saved[j] = std::max(saved[j], best.lines.size());
        sets.push_back(std::move(best));
    }
    // Each file loads the largest set it holds.
    for (SharedIncludes& set : sets) {
        set.holders.erase(std::remove_if(set.holders.begin(), set.holders.end(),
                                         [&](std::size_t j) { return saved[j] != set.lines.size(); }),
                          set.holders.end());
        for (std::size_t j : set.holders) saved[j] = 0;  // taken: a later set of the same size does not take it
    }
    sets.erase(std::remove_if(sets.begin(), sets.end(), [](const SharedIncludes& set) { return set.holders.empty(); }),
               sets.end());
    return sets;
}

}  // namespace Quillmark
