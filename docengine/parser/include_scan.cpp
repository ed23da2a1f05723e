/*
 * Lists, for each file of a set, the headers its unit reads first and that may be read before the
 * unit begins. certain_includes builds one Scanner, whose constructor gathers the macros and tests
 * of the whole set before any unit is followed; each file then gets a fresh Unit from follow_unit,
 * while the Scanner's tables are shared. A list is cut to its movable prefix first and freed of
 * repeats after, since the prefix counts positions in the list with repeats.
 */
#include "docengine/parser/include_scan.h"

#include "docengine/parser/include_scanner.h"

#include <algorithm>
#include <set>

namespace Quillmark {

namespace scan {

Scanner::Scanner(const std::vector<std::string>& files, const IncludeScanSettings& settings) : settings(settings) {
    for (const std::string& dir : settings.include_dirs) own_dirs.push_back(normal(dir));
    for (const std::string& file : files) own_files.insert(normal(file));
    for (const std::string& define : settings.defines) {
        // Only the first '=' splits: `A=B=1` gives A the text `B=1`, and `A=` gives it an empty
        // text.
        const std::size_t equals = define.find('=');
        if (equals == std::string::npos)
            defines[define].assign(1, '1');  // NAME alone is NAME=1
        else
            defines[define.substr(0, equals)] = define.substr(equals + 1);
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

std::vector<CertainInclude> Scanner::follow_unit(const fs::path& file) {
    Unit unit;
    unit.entered.insert(file);
    follow(file, unit, false, true);
    // Settings moved early make files begin alike, but may now come before code that could read their
    // macros: then the order the unit reads them in may keep more.
    std::vector<CertainInclude> as_read = unit.found;
    settle_settings(unit.found);
    std::size_t keep = movable_prefix(unit);
    // movable_prefix judges the list held in unit.found, so the other order is swapped in to be
    // measured. If the settled order keeps 2 of 5 headers and the order as read keeps 4, the
    // latter stays; on a tie the settled order is swapped back.
    if (keep < unit.found.size() && as_read != unit.found) {
        std::swap(as_read, unit.found);
        const std::size_t keep_as_read = movable_prefix(unit);
        if (keep_as_read > keep)
            keep = keep_as_read;
        else
            std::swap(as_read, unit.found);
    }
    unit.found.resize(keep);
    // A header listed again is read where the list first names it.
    std::set<std::string> named;
    unit.found.erase(std::remove_if(unit.found.begin(), unit.found.end(),
                                    [&](const CertainInclude& entry) { return !named.insert(entry.path).second; }),
                     unit.found.end());
    return std::move(unit.found);
}

int Scanner::id_of(const std::string& name) {
    // The size is taken before the insertion, so ids count up from 0 without gaps, and a known
    // name keeps its id.
    const auto [at, added] = ids.emplace(name, static_cast<int>(ids.size()));
    return at->second;
}

}  // namespace scan

std::vector<FileIncludes> certain_includes(const std::vector<std::string>& files, const IncludeScanSettings& settings) {
    scan::Scanner scanner(files, settings);
    std::vector<FileIncludes> out;
    for (const std::string& file : files) {
        const std::filesystem::path path = scan::normal(file);
        out.push_back({path.string(), scanner.follow_unit(path)});
    }
    return out;
}

}  // namespace Quillmark
