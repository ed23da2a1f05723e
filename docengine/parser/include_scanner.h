// The include scan's working parts, private to the parser target: the steps of a unit as far as reading
// some headers earlier can change them, what is known of the macros, what each file holds, and the scanner
// that follows each file of a set as its unit reads it (include_scan.h is the face).
#pragma once

#include "docengine/parser/include_scan.h"
#include "docengine/parser/preprocessor_lines.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Quillmark::scan {

namespace fs = std::filesystem;

// scan_files.cpp: paths and texts.
fs::path normal(const fs::path& path);
bool inside(const fs::path& file, const fs::path& folder);
std::string read_text(const fs::path& path);

// scan_macros.cpp: names.
// Macros that name a platform, a compiler or a processor.
bool is_platform_macro(const std::string& name);
// Names whose meaning no header changes.
bool is_fixed_name(const std::string& name);
// The names an #if line or a macro's text reads: numbers, `defined` and the operand of `__has_include` are none.
std::vector<std::string> names_in(const std::string& text);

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

// scan_order.cpp: whether a step with `first` flags, met before one with `then`, may read otherwise once they
// swap.
bool flags_clash(unsigned first, unsigned then);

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
    std::set<std::string> defined;                           // the macros it defines or undefines
    std::map<std::string, std::vector<std::string>> bodies;  // macro -> the names its definitions here read
};

// Follows each file of a set as the preprocessor would from the top of its own unit, and lists what the unit
// reads first (certain_includes).
class Scanner {
public:
    // include_scan.cpp: what the set's own files define and test, read once for every unit.
    Scanner(const std::vector<std::string>& files, const IncludeScanSettings& settings);
    // The headers that the unit of `file` reads first and that may be read before it begins.
    std::vector<CertainInclude> follow_unit(const fs::path& file);

private:
    struct Unit {
        MacroFacts facts;
        std::set<fs::path> entered;          // headers already read once in this unit
        std::set<fs::path> systems_entered;  // system headers read once in this unit that are read once
        std::set<std::string> listed;
        std::vector<CertainInclude> found;
        std::vector<UnitEvent> events;  // in the order the unit meets them
        // listed path -> the events [first, end) of each time it is listed
        std::map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> spans;
    };

    // What one name reads through the macro texts, kept while no file adds a macro text: every unit's
    // conditions read the same few names again.
    struct Closure {
        std::vector<int> ids;
        bool foreign = false;
    };
    struct Resolved {
        fs::path path;
        bool system = false;    // a header of the system, not of the library
        bool relative = false;  // found beside the file that includes it
        bool through_system_dir = false;
    };

    struct FileWalk;

    // include_scan.cpp
    int id_of(const std::string& name);

    // scan_files.cpp: what a file holds and where its include lines lead.
    bool is_own(const fs::path& path) const;
    static fs::path found_in(const std::vector<std::string>& dirs, const std::string& name);
    Resolved find(const fs::path& includer, const std::string& name, bool angled);
    Resolved search(const fs::path& includer, const std::string& name, bool angled) const;
    std::pair<fs::path, bool> resolve(const fs::path& includer, const std::string& name, bool angled);
    const FileLines& lines_of(const fs::path& file);
    bool guard_defined_late(const fs::path& file, const std::vector<Directive>& d);

    // scan_macros.cpp: what is known of a macro, and what a condition or a file reads and sets.
    bool is_foreign(const std::string& name) const;
    void note_tests(UnitEvent& event, const std::vector<std::string>& names);
    const Closure& closure_of(const std::string& name);
    fs::path library_file_included(const fs::path& file, const Directive& d);
    const std::set<std::string>& closure_tests(const fs::path& file);
    const std::set<std::string>& closure_macros(const fs::path& file);
    std::set<std::string> dominant_prefixes() const;
    bool owned_name(const std::string& name) const;
    std::optional<std::optional<std::string>> lookup(const MacroFacts& facts, const std::string& name) const;
    void forget(Unit& unit, const std::string& name);

    // scan_order.cpp: how much of a unit's list may be read before the unit begins.
    std::size_t movable_prefix(const Unit& unit);
    void settle_settings(std::vector<CertainInclude>& list);

    // scan_follow.cpp: one file of a unit, step by step. True when everything the file brought in is listed.
    bool follow(const fs::path& file, Unit& unit, bool in_system, bool listing);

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
    std::map<std::string, Resolved> answers;                 // include line, with the includer's folder for quoted ones
    std::map<std::string, std::vector<std::string>> bodies;  // library macro -> the names its texts read
    std::map<std::string, int> ids;                          // macro names and "#path" header marks, for UnitEvent
    std::size_t bodies_version = 0;                          // grows with every macro text added to `bodies`
    std::map<std::string, Closure> closures;                 // valid for `closures_for`
    std::size_t closures_for = 0;
    Closure scratch;
    bool settled = false;  // what is_foreign reads is known
};

}  // namespace Quillmark::scan
