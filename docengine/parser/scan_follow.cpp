// One file of a unit followed as the preprocessor reads it: its conditions, macros, pragmas and includes, each
// a named step that records what the unit meets.
#include "docengine/parser/include_scanner.h"

#include <algorithm>

namespace Quillmark::scan {

namespace {

// Pragmas that change nothing that follows: `once` (its header's mark stands for it), a message (a note,
// never an error), and those that clang reads only for other compilers or editors.
bool is_inert_pragma(const std::string& word) {
    static const std::set<std::string> words = {"once", "message", "warning", "comment", "mark", "region", "endregion"};
    return words.count(word) != 0;
}

}  // namespace

// The walk of one file: its stack of conditions and whether its includes may still be listed.
struct Scanner::FileWalk {
    FileWalk(Scanner& scanner, const fs::path& file, Unit& unit, bool in_system, bool listing)
        : scanner(scanner),
          file(file),
          unit(unit),
          in_system(in_system),
          listing(listing),
          evaluator([&scanner, &unit](const std::string& name) { return scanner.lookup(unit.facts, name); },
                    [&scanner, &file](const std::string& name, bool angled) {
                        return !scanner.resolve(file, name, angled).first.empty();
                    }),
          lines(scanner.lines_of(file)) {}

    bool run() {
        for (std::size_t i = 0; i < lines.directives.size(); ++i) {
            const Directive& d = lines.directives[i];
            if (d.code_before && possible()) code_step();
            const std::string name = leading_identifier(d.rest);
            if (i == 0 && lines.guarded) {
                open(1);  // the unit enters the file once: its guard holds
            } else if (i == 1 && lines.guarded) {
                // the guard's own macro
            } else if (d.word == "ifdef" || d.word == "ifndef" || d.word == "if" || d.word == "elif" ||
                       d.word == "else" || d.word == "endif") {
                condition(d, name);
            } else if (d.word == "define" || d.word == "undef") {
                macro(d, name);
            } else if (d.word == "pragma" && !is_inert_pragma(name)) {
                // It may change how what follows is read (diagnostics, saved macros, layout).
                if (possible()) step().flags = UnitEvent::TESTS_ANY | UnitEvent::SETS_MACRO | UnitEvent::SETS_UNOWNED;
            } else if (d.word == "include" || d.word == "import") {
                include(d);
            }
        }
        return listing;
    }

private:
    // The lines of the current branch hold for certain.
    bool active() const { return stack.empty() || stack.back().certain; }
    // Every enclosing branch may hold.
    bool possible() const {
        return std::all_of(stack.begin(), stack.end(), [](const Branch& b) { return b.certain || b.doubtful; });
    }
    UnitEvent& step() { return unit.events.emplace_back(); }

    void open(Known condition) {
        Branch branch;
        branch.enclosing_certain = active();
        branch.certain = branch.enclosing_certain && condition && *condition;
        branch.decided = condition && *condition;
        branch.doubtful = !condition;
        stack.push_back(branch);
    }

    // Code: any macro may change what it reads.
    void code_step() {
        listing = false;
        UnitEvent& event = step();
        event.tests = event.sets = {scanner.id_of("#code")};
        event.flags = UnitEvent::TESTS_ANY;
    }

    void test_step(const std::string& expression, bool enclosing_possible) {
        if (enclosing_possible) scanner.note_tests(step(), names_in(expression));
    }

    // #ifdef, #ifndef, #if, #elif, #else and #endif.
    void condition(const Directive& d, const std::string& name) {
        if (d.word == "ifdef" || d.word == "ifndef") {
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
        }
    }

    // #define and #undef: what the unit knows of the macro from here on.
    void macro(const Directive& d, const std::string& name) {
        if (name.empty() || !possible()) return;
        listing = false;
        UnitEvent& event = step();
        event.sets = {scanner.id_of(name)};
        event.flags = UnitEvent::SETS_MACRO | (scanner.owned_name(name) ? 0u : unsigned(UnitEvent::SETS_UNOWNED));
        if (!active()) {
            scanner.forget(unit, name);
            return;
        }
        std::string text = d.word == "define" ? d.rest.substr(name.size()) : std::string();
        if (d.word == "define" && !text.empty() && text[0] == '(') {
            scanner.forget(unit, name);  // function-like: its uses are not evaluated
            return;
        }
        const std::size_t start = text.find_first_not_of(" \t");
        text = start == std::string::npos ? std::string() : text.substr(start);
        // Undefining what is undefined, or defining it again as it is, only reads the macro.
        const auto before = scanner.lookup(unit.facts, name);
        if (before && (d.word == "define" ? *before == std::optional<std::string>(text) : !*before)) {
            event.tests = std::move(event.sets);
            event.sets.clear();
            event.flags = 0;
        }
        unit.facts.unknown.erase(name);
        unit.facts.known[name] = d.word == "define" ? std::optional<std::string>(text) : std::nullopt;
    }

    // Entering a header sets its mark; meeting one that is read once and was entered only tests it.
    void enter_step(const fs::path& path, bool system, bool certain) {
        UnitEvent& event = step();
        event.tests = {scanner.id_of("#" + path.string())};
        const bool once = scanner.lines_of(path).once;
        const bool again = system ? unit.systems_entered.count(path) != 0 : unit.entered.count(path) != 0;
        if (once && again) return;
        if (once && system && certain) unit.systems_entered.insert(path);
        event.sets = event.tests;
        if (system) event.flags = UnitEvent::TESTS_UNOWNED | UnitEvent::SETS_FOREIGN;
    }

    // A system header that may read otherwise a second time (libstdc++'s <stdlib.h>, which only system
    // macros steer) is listed again where the unit reads it again, so that what the unit reads between the two
    // may move before the unit along with it; the list keeps its first place (Scanner::follow_unit).
    void list(const std::string& line, const fs::path& path, bool system, std::size_t first) {
        std::vector<std::pair<std::size_t, std::size_t>>& spans = unit.spans[path.string()];
        if (unit.listed.insert(path.string()).second || (system && !scanner.lines_of(path).once)) {
            unit.found.push_back({line, path.string(), system});
            spans.emplace_back(first, unit.events.size());
        }
    }

    // A computed include: where it leads depends on its macros, and it may bring in anything.
    void computed_include(const Directive& d) {
        listing = false;
        UnitEvent& event = step();
        scanner.note_tests(event, names_in(d.rest));
        event.flags |= UnitEvent::TESTS_ANY | UnitEvent::SETS_MACRO | UnitEvent::SETS_UNOWNED | UnitEvent::SETS_FOREIGN;
    }

    // An include of unknown condition: read or not, it may set whatever it may define, and read anything; what
    // it may define is no longer known, nor what comes before what.
    void doubtful_include(const Resolved& found, std::size_t first) {
        unit.events[first].flags |= UnitEvent::TESTS_ANY | UnitEvent::SETS_MACRO | UnitEvent::SETS_UNOWNED;
        if (!found.system) {
            for (const std::string& macro : scanner.closure_macros(found.path)) {
                scanner.forget(unit, macro);
                unit.events[first].sets.push_back(scanner.id_of(macro));
            }
        }
        listing = false;
    }

    // A library header read for certain: followed, and listed when its inclusion is complete.
    void library_include(const Resolved& found, const std::string& line, std::size_t first) {
        const bool system_file = found.relative ? in_system : found.through_system_dir;
        const bool once = scanner.lines_of(found.path).once;
        if (once && !unit.entered.insert(found.path).second) return;
        // A file that may be read more than once (an .inl without a guard) cannot be listed: a line of its own
        // would read it again.
        if (!once || line.empty()) {
            scanner.follow(found.path, unit, system_file, false);
            listing = false;
            return;
        }
        const bool covered = scanner.follow(found.path, unit, system_file, listing);
        // A header of include lines only (a settings file that is all comments, a header that only gathers
        // others) adds nothing of its own: its includes stand for it, when all are listed. When one of them
        // cannot be (an unguarded file that it includes first), the header stands for itself, complete like
        // any other.
        if ((scanner.lines_of(found.path).content || !covered) && listing) list(line, found.path, false, first);
    }

    void include(const Directive& d) {
        if (!possible()) return;
        const auto [header, angled] = include_operand(d.rest);
        if (header.empty()) return computed_include(d);
        const Resolved found = scanner.find(file, header, angled);
        if (found.path.empty()) return;
        const std::size_t first = unit.events.size();
        enter_step(found.path, found.system, active());
        if (!active()) return doubtful_include(found, first);
        // The line that brings it in the same way from anywhere: as written when a search finds it, by its
        // whole path when it sits beside a file of the library's own; a header beside a system one has none.
        std::string line;
        if (!found.relative)
            line = angled ? "<" + header + ">" : "\"" + header + "\"";
        else if (!in_system)
            line = "\"" + found.path.string() + "\"";
        if (found.system) {
            if (listing) list(line, found.path, true, first);
            return;
        }
        library_include(found, line, first);
    }

    Scanner& scanner;
    const fs::path& file;
    Unit& unit;
    const bool in_system;
    bool listing;
    ConditionEvaluator evaluator;
    const FileLines& lines;
    std::vector<Branch> stack;
};

bool Scanner::follow(const fs::path& file, Unit& unit, bool in_system, bool listing) {
    return FileWalk(*this, file, unit, in_system, listing).run();
}

}  // namespace Quillmark::scan
