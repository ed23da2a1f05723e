#include "docengine/parser/shared_includes.h"

#include <algorithm>
#include <map>

namespace Quillmark {

namespace {

constexpr int NO_LINE = -1;

struct Node {
    std::size_t length = 0;  // the set is the first `length` lines of each holder's list
    std::size_t base = SharedIncludes::NONE;
    std::vector<std::size_t> holders;  // every file that holds it
};

}  // namespace

std::vector<SharedIncludes> shared_includes(const std::vector<FileIncludes>& per_file, std::size_t most) {
    const std::size_t files = per_file.size();
    // Each file's list of line ids.
    std::map<std::string, int> id_of;
    std::map<std::string, int> id_of_path;
    std::vector<std::string> line_of;
    std::vector<std::vector<int>> lists(files);
    for (std::size_t i = 0; i < files; ++i) {
        for (const CertainInclude& include : per_file[i].includes) {
            if (include.line.empty()) continue;
            auto [it, added] = id_of.emplace(include.line, static_cast<int>(line_of.size()));
            if (added) {
                line_of.push_back(include.line);
                id_of_path.emplace(include.path, it->second);
            }
            lists[i].push_back(it->second);
        }
    }
    std::vector<int> own(files, NO_LINE);  // the line that names the file itself: it cannot load its own parse
    for (std::size_t i = 0; i < files; ++i)
        if (auto found = id_of_path.find(per_file[i].path); found != id_of_path.end()) own[i] = found->second;

    Node root;
    for (std::size_t i = 0; i < files; ++i) root.holders.push_back(i);
    std::vector<Node> nodes;
    std::vector<std::size_t> saved(files, 0);
    while (nodes.size() < most) {
        Node best;
        std::size_t best_value = 0;
        for (std::size_t b = 0; b <= nodes.size(); ++b) {
            const Node& base = b == nodes.size() ? root : nodes[b];
            // Each way the holders' lists go on after the base is one branch of candidates.
            std::map<int, std::vector<std::size_t>> branches;
            for (std::size_t j : base.holders)
                if (lists[j].size() > base.length) branches[lists[j][base.length]].push_back(j);
            for (auto& [first, branch] : branches) {
                std::vector<std::size_t> holders = branch;
                for (std::size_t length = base.length + 1;; ++length) {
                    // Lists that end here drop out; the first that goes on leads.
                    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                                 [&](std::size_t j) { return lists[j].size() < length; }),
                                  holders.end());
                    if (holders.size() < 2) break;
                    const int id = lists[holders.front()][length - 1];
                    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                                 [&](std::size_t j) { return lists[j][length - 1] != id || own[j] == id; }),
                                  holders.end());
                    if (holders.size() < 2) break;
                    const std::size_t extra = length - base.length;
                    std::size_t gain = 0;
                    for (std::size_t j : holders) gain += length > saved[j] ? length - saved[j] : 0;
                    if (gain >= 2 * extra && gain - extra > best_value) {
                        best_value = gain - extra;
                        best.length = length;
                        best.base = b == nodes.size() ? SharedIncludes::NONE : b;
                        best.holders = holders;
                    }
                }
            }
        }
        if (best.holders.empty()) break;
        for (std::size_t j : best.holders) saved[j] = std::max(saved[j], best.length);
        nodes.push_back(std::move(best));
    }

    // Each file loads the longest set it holds; a set that no file loads and none extends is not built.
    std::vector<std::vector<std::size_t>> users(nodes.size());
    for (std::size_t j = 0; j < files; ++j) {
        for (std::size_t n = 0; n < nodes.size(); ++n)
            if (nodes[n].length == saved[j] &&
                std::find(nodes[n].holders.begin(), nodes[n].holders.end(), j) != nodes[n].holders.end()) {
                users[n].push_back(j);
                break;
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
        const std::vector<int>& list = lists[nodes[n].holders.front()];
        for (std::size_t k = 0; k < nodes[n].length; ++k) set.lines.push_back(line_of[list[k]]);
        set.base = nodes[n].base == SharedIncludes::NONE ? SharedIncludes::NONE : index_of[nodes[n].base];
        set.holders = users[n];
        sets.push_back(std::move(set));
    }
    return sets;
}

}  // namespace Quillmark
