#include "docengine/parser/include_scan.h"

#include "docengine/parser/preprocessor_lines.h"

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

// Macros that name a platform, a compiler or a processor: only the compiler defines them, so one that it
// does not define names another.
bool is_platform_macro(const std::string& name) {
    static const std::set<std::string> names = {
        "_WIN32", "_WIN64", "_MSC_VER", "_MSC_FULL_VER", "__MINGW32__", "__MINGW64__", "__CYGWIN__",
        "__APPLE__", "__MACH__", "__ANDROID__", "__FreeBSD__", "__NetBSD__", "__OpenBSD__", "__DragonFly__", "__sun",
        "__SVR4", "__HAIKU__", "__EMSCRIPTEN__", "__linux__", "__linux", "__unix__", "__unix", "__clang__", "__GNUC__",
        "__INTEL_COMPILER", "__INTEL_LLVM_COMPILER", "__NVCC__", "__CUDACC__", "__CUDA_ARCH__", "_AIX", "__QNX__",
        "__ORBIS__", "__PROSPERO__", "__wasm__", "__MVS__", "_M_X64", "_M_IX86", "_M_ARM", "_M_ARM64",
        "__x86_64__", "__i386__", "__aarch64__", "__arm__", "__powerpc__", "__riscv", "__BORLANDC__", "__IBMCPP__"};
    return names.count(name) != 0;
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

// The names an #if line or a macro's text reads: numbers, `defined` and the operand of `__has_include` are
// none.
std::vector<std::string> names_in(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::string word = leading_identifier(text.substr(i));
        if (word.empty()) {
            ++i;
            continue;
        }
        i += word.size();
        if (word[0] >= '0' && word[0] <= '9') continue;
        if (word == "__has_include" || word == "__has_include_next") {
            const std::size_t close = text.find(')', i);
            i = close == std::string::npos ? text.size() : close + 1;
            continue;
        }
        if (word != "defined") out.push_back(word);
    }
    return out;
}

// Names whose meaning no header changes.
bool is_fixed_name(const std::string& name) {
    static const std::set<std::string> names = {"__cplusplus", "__has_attribute", "__has_cpp_attribute",
                                                "__has_builtin", "__has_feature", "__has_extension", "__has_warning",
                                                "__is_identifier", "true", "false"};
    return names.count(name) != 0;
}

// Pragmas that change nothing that follows: `once` (its header's mark stands for it), a message (a note,
// never an error), and those that clang reads only for other compilers or editors.
bool is_inert_pragma(const std::string& word) {
    static const std::set<std::string> words = {"once", "message", "warning", "comment", "mark", "region",
                                                "endregion"};
    return words.count(word) != 0;
}

// One step of a unit, as far as reading some headers earlier can change it: the macros (and, as "#path",
// the headers) it tests and sets.
struct UnitEvent {
    enum : unsigned {
        SETS_MACRO = 1,      // `sets` holds a macro, not only a header's own mark
        SETS_UNOWNED = 2,    // a macro not named like the library's own, which a system header may test
        SETS_FOREIGN = 4,    // a system header: macros that no library line names
        TESTS_ANY = 8,       // code: any macro may change what it reads
        TESTS_UNOWNED = 16,  // a system header: any macro not named like the library's own
        TESTS_FOREIGN = 32,  // a macro that a system header may define
    };
    std::vector<int> tests;
    std::vector<int> sets;
    unsigned flags = 0;
};

// Whether a step with `first` flags, met before one with `then`, may read otherwise once they swap.
bool flags_clash(unsigned first, unsigned then) {
    auto reads_what_sets = [](unsigned a, unsigned b) {
        return ((a & UnitEvent::TESTS_ANY) && (b & (UnitEvent::SETS_MACRO | UnitEvent::SETS_FOREIGN))) ||
               ((a & UnitEvent::TESTS_UNOWNED) && (b & (UnitEvent::SETS_UNOWNED | UnitEvent::SETS_FOREIGN))) ||
               ((a & UnitEvent::TESTS_FOREIGN) && (b & UnitEvent::SETS_FOREIGN));
    };
    return reads_what_sets(first, then) || reads_what_sets(then, first);
}

// What the unit being followed knows of one macro at one point.
struct MacroFacts {
    // Defined with this text, or known to be undefined (nullopt); a name that is in neither map nor `unknown`
    // follows the default: the defines, then a name of the library's own that nothing defines is undefined.
    std::map<std::string, std::optional<std::string>> known;
    std::set<std::string> unknown;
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
    bool content = false;  // it declares or defines something: more than include lines
    // Only macros of the library's own names, no code, no conditions, no includes: what it does cannot
    // depend on what comes before it (a settings header such as a tweak file).
    bool settings_only = false;
    std::set<std::string> defined;  // the macros it defines or undefines
    std::map<std::string, std::vector<std::string>> bodies;  // macro -> the names its definitions here read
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
        for (const std::string& file : files) {
            const std::set<std::string>& found = closure_tests(normal(file));
            library_tests.insert(found.begin(), found.end());
        }
        settled = true;
    }

    std::vector<CertainInclude> follow_unit(const fs::path& file) {
        Unit unit;
        unit.entered.insert(file);
        follow(file, unit, false, true);
        // Settings moved early make files begin alike, but may now come before code that could read their
        // macros: then the order the unit reads them in may keep more.
        std::vector<CertainInclude> as_read = unit.found;
        settle_settings(unit.found);
        std::size_t keep = movable_prefix(unit);
        if (keep < unit.found.size() && as_read != unit.found) {
            std::swap(as_read, unit.found);
            const std::size_t keep_as_read = movable_prefix(unit);
            if (keep_as_read > keep) keep = keep_as_read;
            else std::swap(as_read, unit.found);
        }
        unit.found.resize(keep);
        return std::move(unit.found);
    }

private:
    struct Unit {
        MacroFacts facts;
        std::set<fs::path> entered;  // headers already read once in this unit
        std::set<fs::path> systems_entered;  // system headers read once in this unit that are read once
        std::set<std::string> listed;
        std::vector<CertainInclude> found;
        std::vector<UnitEvent> events;  // in the order the unit meets them
        std::map<std::string, std::pair<std::size_t, std::size_t>> spans;  // listed path -> its events [first, end)
    };

    int id_of(const std::string& name) {
        const auto [at, added] = ids.emplace(name, static_cast<int>(ids.size()));
        return at->second;
    }

    // A name that a system header may define: none of the library's lines do, it is not given or the
    // compiler's, and it is not named like the library's own macros (which a system header does not define).
    bool is_foreign(const std::string& name) const {
        if (library_macros.count(name) || defines.count(name) || settings.predefined.count(name) ||
            is_platform_macro(name) || is_fixed_name(name) || owned_name(name))
            return false;
        return true;
    }

    // The names read by `names` and by the macros they name, through the library's macro texts.
    void note_tests(UnitEvent& event, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const Closure& closure = closure_of(name);
            event.tests.insert(event.tests.end(), closure.ids.begin(), closure.ids.end());
            if (closure.foreign) event.flags |= UnitEvent::TESTS_FOREIGN;
        }
    }

    // What one name reads through the macro texts, kept while no file adds a macro text: every unit's
    // conditions read the same few names again.
    struct Closure {
        std::vector<int> ids;
        bool foreign = false;
    };
    const Closure& closure_of(const std::string& name) {
        if (closures_for != bodies_version) {
            closures.clear();
            closures_for = bodies_version;
        }
        if (const auto found = closures.find(name); found != closures.end()) return found->second;
        Closure closure;
        std::set<std::string> seen;
        std::vector<std::string> todo{name};
        while (!todo.empty()) {
            const std::string next = std::move(todo.back());
            todo.pop_back();
            if (!seen.insert(next).second) continue;
            closure.ids.push_back(id_of(next));
            closure.foreign = closure.foreign || is_foreign(next);
            if (auto body = bodies.find(next); body != bodies.end()) todo.insert(todo.end(), body->second.begin(), body->second.end());
        }
        if (!settled) return scratch = std::move(closure);
        return closures.emplace(name, std::move(closure)).first->second;
    }

    // How many of the unit's listed headers, from the first, may be read before the unit begins without
    // changing anything it reads: reading them first moves their steps before the steps that the unit meets
    // earlier outside them (its own conditions, the start of a header that includes them, a header listed
    // later), and no moved step may test or set what such an earlier step sets, or set what it tests. An
    // -inl header that includes its class header only while a macro is undefined, which a listed header
    // defines, stops the list before that header.
    std::size_t movable_prefix(const Unit& unit) {
        const std::size_t count = unit.events.size();
        std::vector<char> moved(count, 0);
        std::vector<unsigned> set_mark(ids.size(), 0), test_mark(ids.size(), 0);
        std::size_t end = 0;
        for (std::size_t k = 0; k < unit.found.size(); ++k) {
            const auto span = unit.spans.find(unit.found[k].path);
            if (span == unit.spans.end()) return k;
            std::fill(moved.begin() + static_cast<std::ptrdiff_t>(span->second.first),
                      moved.begin() + static_cast<std::ptrdiff_t>(span->second.second), 1);
            end = std::max(end, span->second.second);
            const unsigned mark = static_cast<unsigned>(k + 1);
            unsigned earlier = 0;  // the flags of the steps met earlier that stay in place
            for (std::size_t e = 0; e < end; ++e) {
                const UnitEvent& event = unit.events[e];
                if (!moved[e]) {
                    for (int id : event.sets) set_mark[id] = mark;
                    for (int id : event.tests) test_mark[id] = mark;
                    earlier |= event.flags;
                    continue;
                }
                bool clash = flags_clash(earlier, event.flags);
                for (int id : event.tests) clash = clash || set_mark[id] == mark;
                for (int id : event.sets) clash = clash || set_mark[id] == mark || test_mark[id] == mark;
                if (clash) return k;
            }
        }
        return unit.found.size();
    }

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

    // Where an include line leads, as the compiler looks for it; each answer is asked of the file system once.
    Resolved find(const fs::path& includer, const std::string& name, bool angled) {
        const std::string key = (angled ? std::string("<") : includer.parent_path().string() + "\"") + name;
        if (auto known = answers.find(key); known != answers.end()) return known->second;
        return answers[key] = search(includer, name, angled);
    }
    Resolved search(const fs::path& includer, const std::string& name, bool angled) const {
        std::error_code ec;
        if (!angled && !includer.empty() && fs::is_regular_file(includer.parent_path() / name, ec))
            return {normal(includer.parent_path() / name), false, true, false};
        if (fs::path own = found_in(settings.include_dirs, name); !own.empty()) return {own, false, false, false};
        const fs::path system = found_in(settings.system_dirs, name);
        if (system.empty()) return {};
        return {system, !is_own(system), false, true};
    }
    std::pair<fs::path, bool> resolve(const fs::path& includer, const std::string& name, bool angled) {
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
                    const std::size_t close = std::min(text.size(), text.find(')') + 1);
                    parameters = names_in(text.substr(0, close));
                    text = text.substr(close);
                }
                std::vector<std::string>& body = lines.bodies[name];
                for (std::string& used : names_in(text))
                    if (used != name && std::find(parameters.begin(), parameters.end(), used) == parameters.end())
                        body.push_back(std::move(used));
            }
            if (d[i].code_before || (!macro && !guard_line && !(d[i].word == "pragma" && leading_identifier(d[i].rest) == "once")))
                plain = false;
        }
        lines.settings_only = plain && !lines.defined.empty();
        for (const auto& [name, used] : lines.bodies) {
            if (!is_own(file)) break;  // what a system header's macros read is not the library's
            std::vector<std::string>& all = bodies[name];
            all.insert(all.end(), used.begin(), used.end());
            ++bodies_version;
        }
        return cache.emplace(file, std::move(lines)).first->second;
    }

    // An include guard whose macro is defined a few lines in (`#ifndef X`, system includes and other
    // macros, `#define X`, ..., `#endif` closing the file): the file is read once all the same, since
    // nothing before the definition can bring the file in again.
    bool guard_defined_late(const fs::path& file, const std::vector<Directive>& d) {
        if (d.size() < 3 || d[0].word != "ifndef" || d.back().word != "endif") return false;
        const std::string guard = leading_identifier(d[0].rest);
        if (guard.empty()) return false;
        int depth = 0;
        for (std::size_t j = 0; j + 1 < d.size(); ++j) {
            if (d[j].word == "if" || d[j].word == "ifdef" || d[j].word == "ifndef") ++depth;
            else if (d[j].word == "endif" && --depth == 0) return false;  // the guard closes before the end
        }
        for (std::size_t j = 1; j < d.size(); ++j) {
            if (d[j].code_before) return false;
            const std::string name = leading_identifier(d[j].rest);
            if (d[j].word == "define" && name == guard) return true;
            if (d[j].word == "define" || d[j].word == "undef") continue;
            if (d[j].word != "include") return false;
            const auto [header, angled] = include_operand(d[j].rest);
            if (header.empty()) return false;
            const auto [path, system] = resolve(file, header, angled);
            if (path.empty() || !system) return false;
        }
        return false;
    }

    // Every macro that a library file or the library files it may include test in a condition.
    const std::set<std::string>& closure_tests(const fs::path& file) {
        if (auto found = tests.find(file); found != tests.end()) return found->second;
        tests[file];  // a cycle ends here
        std::set<std::string> out;
        for (const Directive& d : lines_of(file).directives) {
            if (d.word == "if" || d.word == "elif" || d.word == "ifdef" || d.word == "ifndef") {
                for (std::size_t i = 0; i < d.rest.size();) {
                    const std::string word = leading_identifier(d.rest.substr(i));
                    if (word.empty()) {
                        ++i;
                        continue;
                    }
                    if (word[0] < '0' || word[0] > '9') out.insert(word);  // a number is no name
                    i += word.size();
                }
            } else if (d.word == "include" || d.word == "include_next" || d.word == "import") {
                const auto [name, angled] = include_operand(d.rest);
                if (name.empty()) continue;
                const auto [path, system] = resolve(file, name, angled);
                if (!path.empty() && !system) {
                    const std::set<std::string>& inner = closure_tests(path);
                    out.insert(inner.begin(), inner.end());
                }
            }
        }
        return tests[file] = std::move(out);
    }

    bool owned_name(const std::string& name) const {
        const std::size_t underscore = name.find('_', 1);
        return underscore != std::string::npos && owned_prefixes.count(name.substr(0, underscore + 1)) != 0;
    }

    // A settings header moves as early in the list as it may: past a system header (which tests no macro of
    // the library's own names) and past a library header whose closure tests none of its macros; one whose
    // macros no file of the library tests leaves the list. Files that include their settings in different
    // places then begin alike.
    void settle_settings(std::vector<CertainInclude>& list) {
        auto settings = [&](const CertainInclude& entry) {
            if (entry.system) return false;
            const FileLines& lines = lines_of(entry.path);
            return lines.settings_only && std::all_of(lines.defined.begin(), lines.defined.end(),
                                                      [&](const std::string& n) { return owned_name(n); });
        };
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const CertainInclude& entry) {
                                      if (!settings(entry)) return false;
                                      const std::set<std::string>& defined = lines_of(entry.path).defined;
                                      return std::none_of(defined.begin(), defined.end(),
                                                          [&](const std::string& n) { return library_tests.count(n) != 0; });
                                  }),
                   list.end());
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (!settings(list[i])) continue;
            const FileLines& lines = lines_of(list[i].path);
            for (std::size_t j = i; j > 0; --j) {
                const CertainInclude& before = list[j - 1];
                if (!before.system) {
                    const std::set<std::string>& tested = closure_tests(before.path);
                    if (std::any_of(lines.defined.begin(), lines.defined.end(), [&](const std::string& n) { return tested.count(n) != 0; }))
                        break;
                }
                std::swap(list[j - 1], list[j]);
            }
        }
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
        if (auto given = settings.predefined.find(name); given != settings.predefined.end())
            return std::optional<std::string>(given->second);
        if (is_platform_macro(name)) return std::optional<std::string>();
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
    // one), which drops its comments; a shared line must bring it in the same way. `listing`: nothing but
    // include lines came before the file in its unit, so the headers it includes up to its first other line
    // (code, a macro, a line of unknown condition) are read first in the unit and can be listed, each when
    // its inclusion is complete. True when everything the file brought in is listed.
    bool follow(const fs::path& file, Unit& unit, bool in_system, bool listing) {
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
        auto list = [&](const std::string& line, const fs::path& path, bool system, std::size_t first) {
            if (unit.listed.insert(path.string()).second) {
                unit.found.push_back({line, path.string(), system});
                unit.spans[path.string()] = {first, unit.events.size()};
            }
        };
        auto step = [&]() -> UnitEvent& { return unit.events.emplace_back(); };
        // Entering a header sets its mark; meeting one that is read once and was entered only tests it.
        auto enter_step = [&](const fs::path& path, bool system, bool certain) {
            UnitEvent& event = step();
            event.tests = {id_of("#" + path.string())};
            const bool once = lines_of(path).once;
            const bool again = system ? unit.systems_entered.count(path) != 0 : unit.entered.count(path) != 0;
            if (once && again) return;
            if (once && system && certain) unit.systems_entered.insert(path);
            event.sets = event.tests;
            if (system) event.flags = UnitEvent::TESTS_UNOWNED | UnitEvent::SETS_FOREIGN;
        };
        auto test_step = [&](const std::string& expression, bool enclosing_possible) {
            if (enclosing_possible) note_tests(step(), names_in(expression));
        };
        for (std::size_t i = 0; i < lines.directives.size(); ++i) {
            const Directive& d = lines.directives[i];
            if (d.code_before && possible()) {
                listing = false;
                UnitEvent& event = step();
                event.tests = event.sets = {id_of("#code")};
                event.flags = UnitEvent::TESTS_ANY;
            }
            const std::string name = leading_identifier(d.rest);
            if (i == 0 && lines.guarded) {
                open(1);  // the unit enters the file once: its guard holds
            } else if (i == 1 && lines.guarded) {
                // the guard's own macro
            } else if (d.word == "ifdef" || d.word == "ifndef") {
                test_step(name, possible());
                const Known defined = evaluator.is_defined(name);
                open(defined ? Known(d.word == "ifdef" ? *defined : !*defined) : std::nullopt);
            } else if (d.word == "if") {
                test_step(d.rest, possible());
                open(evaluator.evaluate(d.rest));
            } else if (d.word == "elif" && !stack.empty()) {
                test_step(d.rest, std::all_of(stack.begin(), stack.end() - 1,
                                              [](const Branch& b) { return b.certain || b.doubtful; }));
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
                if (name.empty() || !possible()) continue;
                listing = false;
                UnitEvent& event = step();
                event.sets = {id_of(name)};
                event.flags = UnitEvent::SETS_MACRO | (owned_name(name) ? 0u : unsigned(UnitEvent::SETS_UNOWNED));
                if (!active()) {
                    forget(unit, name);
                    continue;
                }
                std::string text = d.word == "define" ? d.rest.substr(name.size()) : std::string();
                if (d.word == "define" && !text.empty() && text[0] == '(') {
                    forget(unit, name);  // function-like: its uses are not evaluated
                    continue;
                }
                const std::size_t start = text.find_first_not_of(" \t");
                text = start == std::string::npos ? std::string() : text.substr(start);
                // Undefining what is undefined, or defining it again as it is, only reads the macro.
                const auto before = lookup(unit.facts, name);
                if (before && (d.word == "define" ? *before == std::optional<std::string>(text) : !*before)) {
                    event.tests = std::move(event.sets);
                    event.sets.clear();
                    event.flags = 0;
                }
                unit.facts.unknown.erase(name);
                unit.facts.known[name] = d.word == "define" ? std::optional<std::string>(text) : std::nullopt;
            } else if (d.word == "pragma" && !is_inert_pragma(name)) {
                // It may change how what follows is read (diagnostics, saved macros, layout).
                if (possible()) step().flags = UnitEvent::TESTS_ANY | UnitEvent::SETS_MACRO | UnitEvent::SETS_UNOWNED;
            } else if (d.word == "include" || d.word == "import") {
                if (!possible()) continue;
                const auto [header, angled] = include_operand(d.rest);
                if (header.empty()) {
                    // A computed include: where it leads depends on its macros, and it may bring in anything.
                    listing = false;
                    UnitEvent& event = step();
                    note_tests(event, names_in(d.rest));
                    event.flags |= UnitEvent::TESTS_ANY | UnitEvent::SETS_MACRO | UnitEvent::SETS_UNOWNED |
                                   UnitEvent::SETS_FOREIGN;
                    continue;
                }
                const Resolved found = find(file, header, angled);
                if (found.path.empty()) continue;
                const std::size_t first = unit.events.size();
                enter_step(found.path, found.system, active());
                if (!active()) {
                    // Read or not: it may set whatever it may define, and read anything.
                    unit.events[first].flags |= UnitEvent::TESTS_ANY | UnitEvent::SETS_MACRO | UnitEvent::SETS_UNOWNED;
                    // What it may define is no longer known, nor what comes before what.
                    if (!found.system) {
                        for (const std::string& macro : closure_macros(found.path)) {
                            forget(unit, macro);
                            unit.events[first].sets.push_back(id_of(macro));
                        }
                    }
                    listing = false;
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
                    if (listing) list(line, found.path, true, first);
                    continue;
                }
                const bool once = lines_of(found.path).once;
                if (once && !unit.entered.insert(found.path).second) continue;
                // A file that may be read more than once (an .inl without a guard) cannot be listed: a line of
                // its own would read it again.
                if (!once || line.empty()) {
                    follow(found.path, unit, system_file, false);
                    listing = false;
                    continue;
                }
                const bool covered = follow(found.path, unit, system_file, listing);
                // A header of include lines only (a settings file that is all comments, a header that only
                // gathers others) adds nothing of its own: its includes stand for it, when all are listed.
                // When one of them cannot be (an unguarded file that it includes first), the header stands
                // for itself, complete like any other.
                if ((lines_of(found.path).content || !covered) && listing) list(line, found.path, false, first);
            }
        }
        return listing;
    }

    const IncludeScanSettings& settings;
    std::vector<fs::path> own_dirs;
    std::set<fs::path> own_files;
    std::map<std::string, std::string> defines;
    std::set<std::string> library_macros;
    std::set<std::string> owned_prefixes;
    std::set<std::string> library_tests;  // every macro that a condition of the library tests
    std::map<fs::path, FileLines> cache;
    std::map<fs::path, std::set<std::string>> macros;
    std::map<fs::path, std::set<std::string>> tests;
    std::map<std::string, Resolved> answers;  // include line, with the includer's folder for quoted ones
    std::map<std::string, std::vector<std::string>> bodies;  // library macro -> the names its texts read
    std::map<std::string, int> ids;  // macro names and "#path" header marks, for UnitEvent
    std::size_t bodies_version = 0;  // grows with every macro text added to `bodies`
    std::map<std::string, Closure> closures;  // valid for `closures_for`
    std::size_t closures_for = 0;
    Closure scratch;
    bool settled = false;  // what is_foreign reads is known
};

}  // namespace

std::vector<FileIncludes> certain_includes(const std::vector<std::string>& files, const IncludeScanSettings& settings) {
    Scanner scanner(files, settings);
    std::vector<FileIncludes> out;
    for (const std::string& file : files) {
        const fs::path path = normal(file);
        out.push_back({path.string(), scanner.follow_unit(path)});
    }
    return out;
}

}  // namespace Quillmark
