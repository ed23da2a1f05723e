// What a unit knows of each macro, and what the library's conditions and macro texts read and set.
#include "docengine/parser/include_scanner.h"

namespace Quillmark::scan {

// Macros that name a platform, a compiler or a processor: only the compiler defines them, so one that it
// does not define names another.
bool is_platform_macro(const std::string& name) {
    static const std::set<std::string> names = {"_WIN32",
                                                "_WIN64",
                                                "_MSC_VER",
                                                "_MSC_FULL_VER",
                                                "__MINGW32__",
                                                "__MINGW64__",
                                                "__CYGWIN__",
                                                "__APPLE__",
                                                "__MACH__",
                                                "__ANDROID__",
                                                "__FreeBSD__",
                                                "__NetBSD__",
                                                "__OpenBSD__",
                                                "__DragonFly__",
                                                "__sun",
                                                "__SVR4",
                                                "__HAIKU__",
                                                "__EMSCRIPTEN__",
                                                "__linux__",
                                                "__linux",
                                                "__unix__",
                                                "__unix",
                                                "__clang__",
                                                "__GNUC__",
                                                "__INTEL_COMPILER",
                                                "__INTEL_LLVM_COMPILER",
                                                "__NVCC__",
                                                "__CUDACC__",
                                                "__CUDA_ARCH__",
                                                "_AIX",
                                                "__QNX__",
                                                "__ORBIS__",
                                                "__PROSPERO__",
                                                "__wasm__",
                                                "__MVS__",
                                                "_M_X64",
                                                "_M_IX86",
                                                "_M_ARM",
                                                "_M_ARM64",
                                                "__x86_64__",
                                                "__i386__",
                                                "__aarch64__",
                                                "__arm__",
                                                "__powerpc__",
                                                "__riscv",
                                                "__BORLANDC__",
                                                "__IBMCPP__"};
    return names.count(name) != 0;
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
    static const std::set<std::string> names = {
        "__cplusplus",     "__has_attribute", "__has_cpp_attribute", "__has_builtin", "__has_feature",
        "__has_extension", "__has_warning",   "__is_identifier",     "true",          "false"};
    return names.count(name) != 0;
}

// A name that a system header may define: none of the library's lines do, it is not given or the
// compiler's, and it is not named like the library's own macros (which a system header does not define).
bool Scanner::is_foreign(const std::string& name) const {
    if (library_macros.count(name) || defines.count(name) || settings.predefined.count(name) ||
        is_platform_macro(name) || is_fixed_name(name) || owned_name(name))
        return false;
    return true;
}

// The names read by `names` and by the macros they name, through the library's macro texts.
void Scanner::note_tests(UnitEvent& event, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const Closure& closure = closure_of(name);
        event.tests.insert(event.tests.end(), closure.ids.begin(), closure.ids.end());
        if (closure.foreign) event.flags |= UnitEvent::TESTS_FOREIGN;
    }
}

const Scanner::Closure& Scanner::closure_of(const std::string& name) {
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
        if (auto body = bodies.find(next); body != bodies.end())
            todo.insert(todo.end(), body->second.begin(), body->second.end());
    }
    if (!settled) return scratch = std::move(closure);
    return closures.emplace(name, std::move(closure)).first->second;
}

// The library file that an include line of `file` brings in; empty for any other line, a computed include or
// a system header.
fs::path Scanner::library_file_included(const fs::path& file, const Directive& d) {
    if (d.word != "include" && d.word != "include_next" && d.word != "import") return {};
    const auto [name, angled] = include_operand(d.rest);
    if (name.empty()) return {};
    const auto [path, system] = resolve(file, name, angled);
    return system ? fs::path() : path;
}

// Every macro that a library file or the library files it may include test in a condition.
const std::set<std::string>& Scanner::closure_tests(const fs::path& file) {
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
        } else if (const fs::path included = library_file_included(file, d); !included.empty()) {
            const std::set<std::string>& inner = closure_tests(included);
            out.insert(inner.begin(), inner.end());
        }
    }
    return tests[file] = std::move(out);
}

// Every macro that a library file or the library files it may include define or undefine.
const std::set<std::string>& Scanner::closure_macros(const fs::path& file) {
    if (auto found = macros.find(file); found != macros.end()) return found->second;
    macros[file];  // a cycle ends here
    std::set<std::string> out;
    for (const Directive& d : lines_of(file).directives) {
        if (d.word == "define" || d.word == "undef") {
            const std::string name = leading_identifier(d.rest);
            if (!name.empty()) out.insert(name);
        } else if (const fs::path included = library_file_included(file, d); !included.empty()) {
            const std::set<std::string>& inner = closure_macros(included);
            out.insert(inner.begin(), inner.end());
        }
    }
    return macros[file] = std::move(out);
}

// The prefixes ("SPDLOG_") that name most of the library's own macros; one of them on a macro that no
// line defines marks that macro as undefined rather than unknown.
std::set<std::string> Scanner::dominant_prefixes() const {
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

bool Scanner::owned_name(const std::string& name) const {
    const std::size_t underscore = name.find('_', 1);
    return underscore != std::string::npos && owned_prefixes.count(name.substr(0, underscore + 1)) != 0;
}

// Defined with its text, undefined (nullopt inside), or unknown (nullopt).
std::optional<std::optional<std::string>> Scanner::lookup(const MacroFacts& facts, const std::string& name) const {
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

void Scanner::forget(Unit& unit, const std::string& name) {
    unit.facts.known.erase(name);
    unit.facts.unknown.insert(name);
}

}  // namespace Quillmark::scan
