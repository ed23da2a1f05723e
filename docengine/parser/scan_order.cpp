// How much of a unit's list may be read before the unit begins without changing what the unit meets, and where
// settings headers may stand.
#include "docengine/parser/include_scanner.h"

#include <algorithm>
#include <map>

namespace Quillmark::scan {

// Whether a step with `first` flags, met before one with `then`, may read otherwise once they swap.
bool flags_clash(unsigned first, unsigned then) {
    auto reads_what_sets = [](unsigned a, unsigned b) {
        return ((a & UnitEvent::TESTS_ANY) && (b & (UnitEvent::SETS_MACRO | UnitEvent::SETS_FOREIGN))) ||
               ((a & UnitEvent::TESTS_UNOWNED) && (b & (UnitEvent::SETS_UNOWNED | UnitEvent::SETS_FOREIGN))) ||
               ((a & UnitEvent::TESTS_FOREIGN) && (b & UnitEvent::SETS_FOREIGN));
    };
    return reads_what_sets(first, then) || reads_what_sets(then, first);
}

// How many of the unit's listed headers, from the first, may be read before the unit begins without
// changing anything it reads: reading them first moves their steps before the steps that the unit meets
// earlier outside them (its own conditions, the start of a header that includes them, a header listed
// later), and no moved step may test or set what such an earlier step sets, or set what it tests. An
// -inl header that includes its class header only while a macro is undefined, which a listed header
// defines, stops the list before that header.
std::size_t Scanner::movable_prefix(const Unit& unit) {
    const std::size_t count = unit.events.size();
    std::vector<char> moved(count, 0);
    std::vector<unsigned> set_mark(ids.size(), 0), test_mark(ids.size(), 0);
    std::size_t end = 0;
    std::map<std::string, std::size_t> times;  // how often each path was met in the list so far
    for (std::size_t k = 0; k < unit.found.size(); ++k) {
        const auto spans = unit.spans.find(unit.found[k].path);
        const std::size_t time = times[unit.found[k].path]++;
        if (spans == unit.spans.end() || time >= spans->second.size()) return k;
        const auto [first, last] = spans->second[time];
        std::fill(moved.begin() + static_cast<std::ptrdiff_t>(first), moved.begin() + static_cast<std::ptrdiff_t>(last),
                  1);
        end = std::max(end, last);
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

// A settings header moves as early in the list as it may: past a system header (which tests no macro of
// the library's own names) and past a library header whose closure tests none of its macros; one whose
// macros no file of the library tests leaves the list. Files that include their settings in different
// places then begin alike.
void Scanner::settle_settings(std::vector<CertainInclude>& list) {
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
                                  return std::none_of(defined.begin(), defined.end(), [&](const std::string& n) {
                                      return library_tests.count(n) != 0;
                                  });
                              }),
               list.end());
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!settings(list[i])) continue;
        const FileLines& lines = lines_of(list[i].path);
        for (std::size_t j = i; j > 0; --j) {
            const CertainInclude& before = list[j - 1];
            if (!before.system) {
                const std::set<std::string>& tested = closure_tests(before.path);
                if (std::any_of(lines.defined.begin(), lines.defined.end(),
                                [&](const std::string& n) { return tested.count(n) != 0; }))
                    break;
            }
            std::swap(list[j - 1], list[j]);
        }
    }
}

}  // namespace Quillmark::scan
