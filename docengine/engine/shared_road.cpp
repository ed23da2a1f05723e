#include "docengine/engine/shared_road.h"

#include "docengine/engine/parse_run.h"
#include "docengine/parser/include_scan.h"
#include "docengine/parser/opening_include.h"
#include "docengine/parser/shared_includes.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// For each file, the files that its unit documents too: the first file of the run that its opening include
// lines bring in besides what its preamble holds, when that file loads the same preamble; that one's, and
// so on. Each file is the guest of one host at most (the first in the list's order); a host is never a guest.
std::vector<std::vector<std::size_t>> plan_guests(const std::vector<std::string>& files, const ParseOptions& options,
                                                  const std::vector<FileIncludes>& lists,
                                                  const std::vector<SharedIncludes>& sets) {
    constexpr std::size_t NONE = SharedIncludes::NONE;
    const std::size_t count = files.size();
    std::map<std::string, std::size_t> index_of;
    for (std::size_t i = 0; i < count; ++i) index_of.emplace(fs::path(files[i]).lexically_normal().string(), i);
    std::map<std::string, std::string> path_of_line;
    for (const FileIncludes& list : lists)
        for (const CertainInclude& include : list.includes)
            if (!include.line.empty())
                path_of_line.emplace(include.line, fs::path(include.path).lexically_normal().string());
    std::vector<std::size_t> set_of(count, NONE);
    for (std::size_t k = 0; k < sets.size(); ++k)
        for (std::size_t i : sets[k].holders) set_of[i] = k;
    std::vector<std::string> folders = options.include_dirs;
    folders.insert(folders.end(), options.system_include_dirs.begin(), options.system_include_dirs.end());

    std::vector<std::size_t> parent(count, NONE), child(count, NONE);
    for (std::size_t i = 0; i < count; ++i) {
        std::set<std::string> held;
        if (set_of[i] != NONE)
            for (const std::string& line : sets[set_of[i]].lines)
                if (const auto found = path_of_line.find(line); found != path_of_line.end()) held.insert(found->second);
        std::ifstream in(files[i], std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        std::size_t guest = NONE;
        for (const OpeningInclude& include : opening_includes(read.str()).includes) {
            const std::string path = resolve_opening_include(files[i], include, folders);
            if (held.count(path) != 0) continue;
            if (const auto found = index_of.find(path); found != index_of.end() && found->second != i)
                guest = found->second;
            break;
        }
        if (guest == NONE || parent[guest] != NONE || set_of[guest] != set_of[i]) continue;
        parent[guest] = i;
        child[i] = guest;
    }
    std::vector<std::vector<std::size_t>> guests(count);
    for (std::size_t root = 0; root < count; ++root) {
        if (parent[root] != NONE) continue;
        // Each file has one parent at most, so a chain from a root never comes back on itself.
        for (std::size_t at = child[root]; at != NONE; at = child[at]) guests[root].push_back(at);
    }
    return guests;
}

}  // namespace

SharedRoad::SharedRoad(const CppParser& parser, const std::vector<std::string>& files, Logger& logger, UnitSlots& slots)
    : files(files), slots(slots), host_of(files.size(), NONE), hosted(files.size()), host_done(files.size(), 0) {
    const ParseOptions& options = parser.settings();
    const IncludeScanSettings scan{options.include_dirs, options.system_include_dirs, options.defines,
                                   parser.predefined_macros()};
    const std::vector<FileIncludes> lists = certain_includes(files, scan);
    std::vector<SharedIncludes> sets = shared_includes(lists);
    guests = plan_guests(files, options, lists, sets);
    for (std::size_t host = 0; host < guests.size(); ++host)
        for (std::size_t guest : guests[host]) host_of[guest] = host;
    board.emplace(parser, std::move(sets), files, logger, &slots);
}

bool SharedRoad::waits_for_host(std::size_t file) {
    if (host_of[file] == NONE) return false;
    std::lock_guard<std::mutex> lock(mutex);
    return host_done[host_of[file]] == 0;
}

std::optional<ParseResult> SharedRoad::hosted_result(std::size_t file) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::move(hosted[file]);
}

UnitPlan SharedRoad::plan(std::size_t file) {
    // A parse that waits for its preamble holds no unit yet: its slot serves the builds meanwhile.
    slots.release();
    UnitPlan plan;
    plan.preamble = board->preamble_for(files[file]);
    for (std::size_t guest : guests[file]) plan.guests.push_back({files[guest], board->preamble_for(files[guest])});
    slots.acquire();
    return plan;
}

void SharedRoad::report(std::size_t host, std::vector<std::optional<ParseResult>> results) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::vector<std::size_t>& chain = guests[host];
    for (std::size_t k = 0; k < chain.size() && k < results.size(); ++k) hosted[chain[k]] = std::move(results[k]);
    host_done[host] = 1;
}

}  // namespace Quillmark
