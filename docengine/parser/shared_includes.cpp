#include "docengine/parser/shared_includes.h"

#include <algorithm>
#include <map>

namespace Quillmark {

namespace {

constexpr int NONE_ID = -1;

// One file's list: where each line stands in it, and its library headers in order.
struct FileList {
    std::vector<int> ids;
    std::vector<char> system;       // by position
    std::map<int, int> position;    // id -> position
    std::vector<int> library;       // ids of its library headers, in order
    std::vector<int> library_at;    // their positions
    int own = NONE_ID;              // the line that names the file itself
};

struct Holder {
    std::size_t file = 0;
    int latest_system = -1;  // the latest position, in the file's list, of a system header in the set
};

struct Node {
    std::vector<int> ids;  // the set's lines in the preamble's order
    std::vector<char> has;
    std::size_t libraries = 0;  // how many of the lines are library headers: the first that many of each holder's
    std::size_t base = SharedIncludes::NONE;
    std::vector<Holder> holders;
};

// A file holds a set whose preamble reads what its own unit reads first, except that a system header may stand
// earlier than in the file: never before a library header that the file reads before it (that header could
// lean on it unseen), and never after the set's end past one of the file's own library headers.
// The line's position in the holder's list when the holder keeps the set with it, else -1.
int kept_at(const FileList& list, const Holder& holder, int id, bool system, std::size_t libraries) {
    const auto found = list.position.find(id);
    if (found == list.position.end()) return -1;
    const int at = found->second;
    if (system) return libraries < list.library.size() && at > list.library_at[libraries] ? -1 : at;
    const bool next = libraries < list.library.size() && list.library[libraries] == id;
    return next && at > holder.latest_system && list.own != id ? at : -1;
}

}  // namespace

std::vector<SharedIncludes> shared_includes(const std::vector<FileIncludes>& per_file, std::size_t most) {
    const std::size_t files = per_file.size();
    std::map<std::string, int> id_of;
    std::map<std::string, int> id_of_path;
    std::vector<std::string> line_of;
    std::vector<char> is_system;
    std::vector<FileList> lists(files);
    for (std::size_t i = 0; i < files; ++i) {
        for (const CertainInclude& include : per_file[i].includes) {
            if (include.line.empty()) continue;
            auto [it, added] = id_of.emplace(include.line, static_cast<int>(line_of.size()));
            if (added) {
                line_of.push_back(include.line);
                is_system.push_back(include.system);
                id_of_path.emplace(include.path, it->second);
            }
            FileList& list = lists[i];
            const int at = static_cast<int>(list.ids.size());
            list.ids.push_back(it->second);
            list.system.push_back(include.system);
            list.position.emplace(it->second, at);
            if (!include.system) {
                list.library.push_back(it->second);
                list.library_at.push_back(at);
            }
        }
        if (auto found = id_of_path.find(per_file[i].path); found != id_of_path.end()) lists[i].own = found->second;
    }

    Node root;
    root.has.assign(line_of.size(), 0);
    for (std::size_t i = 0; i < files; ++i) root.holders.push_back({i, -1});
    std::vector<Node> nodes;
    std::vector<std::size_t> saved(files, 0);
    while (nodes.size() < most) {
        Node best;
        std::size_t best_value = 0;
        for (std::size_t b = 0; b <= nodes.size(); ++b) {
            const Node& base = b == nodes.size() ? root : nodes[b];
            for (const Holder& leader : base.holders) {
                // The set grows along the leader's own list.
                std::vector<Holder> holders = base.holders;
                std::vector<int> at(holders.size());
                std::vector<int> extra;
                std::size_t libraries = base.libraries;
                for (int id : lists[leader.file].ids) {
                    if (base.has[id]) continue;
                    const bool system = is_system[id];
                    std::size_t kept = 0;
                    for (std::size_t h = 0; h < holders.size(); ++h) {
                        at[h] = kept_at(lists[holders[h].file], holders[h], id, system, libraries);
                        if (at[h] >= 0) ++kept;
                    }
                    // A system header that many holders lack is left to each file: it need not come in order.
                    if (system && kept * 4 < holders.size() * 3) continue;
                    std::size_t out = 0;
                    for (std::size_t h = 0; h < holders.size(); ++h) {
                        if (at[h] < 0) continue;
                        if (system) holders[h].latest_system = std::max(holders[h].latest_system, at[h]);
                        holders[out++] = holders[h];
                    }
                    holders.resize(out);
                    if (holders.size() < 2) break;
                    if (!system) ++libraries;
                    extra.push_back(id);
                    const std::size_t size = base.ids.size() + extra.size();
                    std::size_t gain = 0;
                    for (const Holder& h : holders) gain += size > saved[h.file] ? size - saved[h.file] : 0;
                    if (gain >= 2 * extra.size() && gain - extra.size() > best_value) {
                        best_value = gain - extra.size();
                        best.ids = base.ids;
                        best.ids.insert(best.ids.end(), extra.begin(), extra.end());
                        best.libraries = libraries;
                        best.base = b == nodes.size() ? SharedIncludes::NONE : b;
                        best.holders = holders;
                    }
                }
            }
        }
        if (best.holders.empty()) break;
        best.has.assign(line_of.size(), 0);
        for (int id : best.ids) best.has[id] = 1;
        for (const Holder& h : best.holders) saved[h.file] = std::max(saved[h.file], best.ids.size());
        nodes.push_back(std::move(best));
    }

    // Each file loads the largest set it holds; a set that no file loads and none extends is not built.
    std::vector<std::vector<std::size_t>> users(nodes.size());
    for (std::size_t j = 0; j < files; ++j) {
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            if (nodes[n].ids.size() != saved[j]) continue;
            const auto& holders = nodes[n].holders;
            if (std::any_of(holders.begin(), holders.end(), [&](const Holder& h) { return h.file == j; })) {
                users[n].push_back(j);
                break;
            }
        }
    }
    std::vector<char> needed(nodes.size(), 0);
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (!users[n].empty())
            for (std::size_t m = n; m != SharedIncludes::NONE; m = nodes[m].base) needed[m] = 1;
    std::vector<std::size_t> index_of(nodes.size(), SharedIncludes::NONE);
    std::vector<SharedIncludes> sets;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        if (!needed[n]) continue;
        index_of[n] = sets.size();
        SharedIncludes set;
        for (int id : nodes[n].ids) set.lines.push_back(line_of[id]);
        set.base = nodes[n].base == SharedIncludes::NONE ? SharedIncludes::NONE : index_of[nodes[n].base];
        set.holders = users[n];
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace Quillmark
